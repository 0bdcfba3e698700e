import QtQuick
import Qiro.Design

// ---- Settings pages and their sheets ------------------------------------------
// Theme.settings: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real rowRadius: 14
    readonly property real rowGap: 8            // below each row card
    readonly property real rowBorder: 1
    readonly property real rowIcon: 20
    readonly property real avatar: 48
    readonly property real sheetRadius: 20
    readonly property real sheetMaxHeight: 0.85 // of the window, sync details
    readonly property real pickerMaxHeight: 0.82 // of the window, currency picker
    readonly property real queueListMax: 260
    readonly property real cardGap: 10          // between rejected-item cards
    readonly property real badgeSize: 44        // the currency symbol badge
    readonly property real handleWidth: 40
    readonly property real handleHeight: 4
    readonly property real tintAlpha: 0.12
    readonly property real borderAlpha: 0.4
    readonly property int rowFadeMs: 200
    readonly property int rowSlideMs: 240
    readonly property real rowSlide: 0.08      // of the row's height
    readonly property color handle: Theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
    readonly property color rowFill: Theme.dark ? QiroPalette.navy : QiroPalette.white
    readonly property color rowBorderColor: Theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
    readonly property color sheetFill: Theme.dark ? QiroPalette.night : QiroPalette.white
    readonly property color salespersonBadge: QiroPalette.info
}
