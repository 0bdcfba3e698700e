pragma Singleton
import QtQuick
import Qiro.Design

// Measures, colours and durations of the data export screen.
QtObject {
    readonly property real columnMaxWidth: 560         // the centred column on wide windows
    readonly property int statusResizeMs: 280          // the status area growing and shrinking
    readonly property int progressMs: 340              // the bar and percentage moving to a new fraction
    readonly property real progressHeight: 8
    readonly property real tileBorder: 1
    readonly property real selectedTileBorder: 2
    readonly property real tileTintAlpha: 0.08
    readonly property real runningOpacity: 0.5         // the tiles while an export runs
    readonly property real errorTintAlpha: 0.1
    readonly property color pdf: QiroPalette.error     // #EF4444
    readonly property color excel: QiroPalette.success // #10B981
    readonly property color csv: QiroPalette.info      // #3B82F6
}
