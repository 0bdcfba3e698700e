import QtQuick
import Qiro.Design

// ---- Point of sale -------------------------------------------------------------
// Theme.pos: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real appBarHeight: 56
    readonly property real iconButton: 40
    readonly property real wideWindow: 900     // from this width tiles keep their own width
    readonly property real tileMaxWidth: 190
    readonly property real tileGap: 10
    readonly property real tileAspect: 0.95    // width / height
    readonly property real tileMinHeight: 150  // short of room, tiles give up height down to this
    readonly property real sideMargin: 16
    readonly property real tileRadius: 14
    readonly property real tileBorder: 1
    readonly property real tileBorderInCart: 2
    readonly property real tilePadding: 10
    readonly property real picture: 40
    readonly property real pictureRadius: 10
    readonly property real nameSize: 13
    readonly property real groupSize: 11
    readonly property real priceSize: 15
    readonly property real stockSize: 11
    readonly property real heldSize: 10
    readonly property real badge: 18
    readonly property real badgeText: 10
    readonly property real pillPaddingH: 8
    readonly property real pillHeight: 22
    readonly property color lowStock: QiroPalette.warning
    readonly property color held: "#8B5CF6"
    readonly property color pictureFill: Qt.rgba(QiroPalette.accent.r, QiroPalette.accent.g, QiroPalette.accent.b, 0.1)
    readonly property color pillFill: Qt.rgba(QiroPalette.accent.r, QiroPalette.accent.g, QiroPalette.accent.b, 0.12)
    readonly property real drawerShare: 0.52   // of the screen's height, at most
    readonly property real completeShare: 0.5  // of the drawer's width, for Complete Sale
    readonly property real sheetRadius: 20
    readonly property real rowHeight: 44
    readonly property real qtyBox: 36
    readonly property real refreshStroke: 2.5
    readonly property int contentFadeMs: 350
    readonly property int borderMs: 200
    readonly property int drawerMs: 300
    readonly property int peekMs: 200
}
