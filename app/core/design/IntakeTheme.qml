pragma Singleton
import QtQuick

// Measures, colours and durations of the product import screen and the
// voice intake screen.
QtObject {
    // ---- Product import -------------------------------------------------------
    readonly property real importMaxWidth: 640         // the mapping and review column on wide windows
    readonly property real importHeroIcon: 56          // the upload and "complete" icons
    readonly property real stepCircle: 28              // the number of a hint
    readonly property real stepCircleAlpha: 0.12       // accent tint behind that number
    readonly property real bannerAlpha: 0.1            // light red behind the error banner
    readonly property real mappingLabelWidth: 200      // the field column of the mapping rows
    readonly property real mappingRowHeight: 48
    readonly property real modeSegmentHeight: 40
    readonly property real blockedRowAlpha: 0.06       // red behind a row with a blocking issue
    readonly property real tableRowHeight: 40
    readonly property real tableNumberWidth: 48
    readonly property real tableTextWidth: 180         // name and category columns
    readonly property real tableAmountWidth: 110       // cost, selling price and quantity columns
    readonly property real tableStatusWidth: 260
    readonly property real tableRuleAlpha: 0.6
    readonly property real resultDot: 10
    readonly property real tableMaxHeight: 420

    // ---- Voice intake ---------------------------------------------------------
    readonly property real recordButtonHeight: 64
    readonly property real unavailableOpacity: 0.5     // the greyed "Recording unavailable" button
    readonly property real noticeAlpha: 0.12           // light amber behind a notice
    readonly property real voiceMaxWidth: 640
    readonly property color recording: Theme.palette().error
    readonly property color unavailable: Theme.palette().grey
}
