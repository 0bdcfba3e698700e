import QtQuick
import Qiro.Design

// ---- Sale-completed screen ---------------------------------------------------
// Theme.saleDone: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real checkCircle: 96
    readonly property real checkIcon: 56
    readonly property real totalSize: 36
    readonly property real chipHeight: 30
    readonly property real chipPadding: 10
    readonly property real cardAccent: 4
    readonly property real buttonGap: 12
    readonly property color chipGrey: QiroPalette.grey
    readonly property color creditAmber: QiroPalette.warning
    readonly property color dashboardDark: "#1F2937"
    readonly property real chipTint: 0.12
    readonly property int entranceMs: 280
    readonly property int checkMs: 700
    readonly property int confettiMs: 3000
    readonly property int confettiPerBurst: 25
    readonly property int confettiBurstMs: 30     // emission frequency 0.03 s
    readonly property real confettiGravity: 150   // pixels per second squared (0.15 of the burst's speed)
    readonly property real confettiSpeed: 320
    readonly property real confettiSize: 10
    readonly property int confettiLifeMs: 2200
    readonly property var confettiColours: ["#E94560", "#10B981", "#F59E0B", "#8B5CF6", "#3B82F6"]
}
