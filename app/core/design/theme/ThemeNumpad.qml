import QtQuick
import Qiro.Design

// ---- PIN pad and dots -----------------------------------------------------
// Theme.numpad: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real key: 80
    readonly property real rowGap: 12
    readonly property real maxWidth: 320
    readonly property real borderWidth: 0.5
    readonly property real pressedScale: 0.92
    readonly property int pressMs: 100
    readonly property real digitSize: 28
    readonly property real backspaceSize: 28
    readonly property color keyFill: Theme.dark ? QiroPalette.darkRaised : QiroPalette.white
    readonly property color keyBorder: Theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
    readonly property color digit: Theme.dark ? QiroPalette.nearWhite : QiroPalette.ink
    readonly property color backspace: Theme.dark ? QiroPalette.lightGrey : QiroPalette.grey
}
