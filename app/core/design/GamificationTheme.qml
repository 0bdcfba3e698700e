pragma Singleton
import QtQuick

// Measures and colours of the achievements screen.
QtObject {
    readonly property real pageSide: 16
    readonly property real blockGap: 16
    readonly property real maxWidth: 720
    readonly property int fillMs: 800
    readonly property real levelIcon: 40
    readonly property real xpSize: 32
    readonly property real barHeight: 10
    readonly property real dayMark: 36
    readonly property real todayDot: 8
    readonly property real ringSize: 64
    readonly property real ringLine: 6
    readonly property real categoryIcon: 28
    readonly property real tileIcon: 40
    readonly property real lockIcon: 14
    readonly property real tileRadius: 12
    readonly property real tintAlpha: 0.10
    readonly property real pullDistance: 48
    readonly property real skeletonHero: 150
    readonly property real skeletonChip: 72
    readonly property real skeletonCalendar: 96
    readonly property real skeletonBadges: 180
    readonly property real dayRing: 2

    readonly property color green: "#10B981"
    readonly property color amber: "#F59E0B"
    readonly property color track: "#1A9CA3AF"
    readonly property color neutralRing: "#9CA3AF"
}
