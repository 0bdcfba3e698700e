pragma Singleton
import QtQuick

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
    readonly property color pdf: "#EF4444"             // the palette's error red
    readonly property color excel: "#10B981"           // the palette's success green
    readonly property color csv: "#3B82F6"             // the palette's info blue
}
