pragma Singleton
import QtQuick

// Measures and durations of the receipt layout editor and its preview.
QtObject {
    readonly property real wideFrom: 900              // the preview column beside the editor
    readonly property real editorMaxWidth: 560
    readonly property real previewColumn: 340
    readonly property real previewMinHeight: 260
    readonly property real previewRadius: 12
    readonly property real previewShadow: 12
    readonly property real renderingOpacity: 0.55     // the picture while a new one is drawn
    readonly property int pictureFadeMs: 150
    readonly property int rowChangeMs: 200
    readonly property real rowRadius: 12
    readonly property real rowHeight: 56
    readonly property real rowBorder: 1
    readonly property real activeBorderAlpha: 0.45    // accent tint of an active row's border
    readonly property real inactiveOpacity: 0.7
    readonly property real logoSize: 48
    readonly property real logoRadius: 8
    readonly property real segmentHeight: 40
    readonly property real busyRing: 20
}
