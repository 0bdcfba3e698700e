pragma Singleton
import QtQuick

// Measures and colours of the analytics screen and its cards.
QtObject {
    readonly property real pageSide: 16
    readonly property real blockGap: 12
    readonly property real tabBarHeight: 48
    readonly property real tabIndicator: 3
    readonly property real tilePadding: 16
    readonly property real tileRadius: 16
    readonly property real chartHeight: 220
    readonly property real chartPadding: 16
    readonly property real chartLabelHeight: 18
    readonly property real hourBar: 8
    readonly property real dayBar: 6
    readonly property real monthBar: 16
    readonly property real barCorner: 3
    readonly property int chartMs: 150
    readonly property real selectorHeight: 48
    readonly property real selectorRadius: 12
    readonly property real selectorButton: 40
    readonly property real spinner: 16
    readonly property real rankBadge: 24
    readonly property real rankRadius: 6
    readonly property real methodBar: 5
    readonly property real noticePadding: 10

    readonly property color noticeText: "#3B82F6"
    readonly property color noticeBand: "#1A3B82F6"
    readonly property color productRevenue: "#10B981"
    readonly property color trackLight: "#F3F4F6"
    readonly property color trackDark: "#2D2D4A"
    readonly property color tooltipBackground: "#E61F2937"
}
