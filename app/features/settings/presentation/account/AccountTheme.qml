pragma Singleton
import QtQuick

// Measures, colours and durations of the account screens (edit profile,
// change PIN, the two account-deletion screens).
QtObject {
    // Change PIN.
    readonly property real pinColumnMaxWidth: 480
    readonly property real progressHeight: 4
    readonly property real progressGap: 6
    readonly property real stepSlide: 0.18            // of the step block's width
    readonly property real pinFieldHeight: 72
    readonly property real pinFieldSize: 32           // the masked digits
    readonly property real pinFieldSpacing: 12        // between the masked digits
    // The deletion screens: dark, with red for the destructive action.
    readonly property color deleteBackground: "#1A1A2E"
    readonly property color deleteRed: "#EF4444"
    readonly property color deleteText: "#FFFFFF"
    readonly property color deleteMuted: "#9CA3AF"
    readonly property color deleteLocked: "#4B5563"   // keys of a locked pad
    readonly property real deleteTintAlpha: 0.12      // the warning box's red tint
    readonly property real deleteBorderAlpha: 0.35
    readonly property real deleteColumnMaxWidth: 480
    readonly property real deleteSideMargin: 24
    readonly property real deleteIcon: 28
    readonly property real deleteCross: 20
    readonly property string crossGlyph: "\ue5cd"   // the Material "close" glyph
    readonly property real pinDot: 16
    readonly property real pinDotRing: 2
    readonly property real pinDotGap: 20
    readonly property real key: 72
    readonly property real keyGap: 16
    readonly property real spinner: 36
    // The shake of the dots: 0 → 8 → −8 → 6 → −6 → 0 in five equal steps.
    readonly property int shakeMs: 400
    readonly property var shakeOffsets: [0, 8, -8, 6, -6, 0]
}
