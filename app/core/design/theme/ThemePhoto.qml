import QtQuick
import Qiro.Design

// ---- Pictures: the product image box, the gallery, the full-screen viewer ----
// Theme.photo: made when a view first reads it (see ThemeGroups).
QtObject {
    // A picture loading or missing: a plain box in this colour.
    readonly property color surface: Theme.dark ? QiroPalette.navy : QiroPalette.lightSubtle
    readonly property color fallbackIcon: QiroPalette.grey
    readonly property real fallbackIconSize: Theme.size.panelIcon
    readonly property real radius: Theme.radius.box
    readonly property real thumbnailRadius: Theme.radius.box - 4
    readonly property color thumbnailBorder: Theme.alpha(Theme.line, 0.8)
    readonly property real thumbnailBorderWidth: Theme.size.hairline

    // The product image box.
    readonly property real boxHeight: 180
    readonly property real closeButton: 28
    readonly property real closeIcon: Theme.size.tinyIcon
    readonly property color closeBackground: Theme.alpha(QiroPalette.black, 0.6)
    readonly property color badgeBackground: Theme.alpha(QiroPalette.black, 0.65)
    readonly property real badgePaddingH: 10
    readonly property real badgePaddingV: 6
    readonly property real badgeRadius: 14
    readonly property real spinner: Theme.size.smallLoader

    // The gallery.
    readonly property real thumbnailHeight: 74
    readonly property real gap: 10
    readonly property int crossFade: 260
    readonly property color veil: Theme.alpha(QiroPalette.black, 0.55)
    readonly property real labelPadding: 6
    readonly property color labelShade: Theme.alpha(QiroPalette.black, 0.7)

    // The full-screen viewer.
    readonly property color viewerBackground: QiroPalette.black
    readonly property real viewerCloseTop: 8
    readonly property real viewerBadgeTop: 16
    readonly property real viewerLabelBottom: 24
    readonly property color pill: Theme.alpha(QiroPalette.black, 0.6)
    readonly property real pillPaddingH: 14
    readonly property real pillPaddingV: 8
    readonly property real minZoom: 1
    readonly property real maxZoom: 4
    // Scale above which a page counts as zoomed and the pager stops swiping.
    readonly property real zoomedAbove: 1.01
    readonly property int viewerFade: 220
    readonly property int pageTurn: 250
}
