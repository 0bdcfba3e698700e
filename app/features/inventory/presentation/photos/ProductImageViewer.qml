import QtQuick
import QtQuick.Controls
import Qiro.Design
import Qiro.Bloc
import Qiro.Inventory

// The full-screen viewer over the current page: black, fading in, a pager of
// every picture from `startIndex`, each fitted whole and zoomable (pinch or
// wheel) and pannable; while the page shown is zoomed the pager does not
// swipe. A close cross at the top left, "2/5" at the top right with more
// than one picture, and the picture's label in a pill near the bottom.
Popup {
    id: viewer
    objectName: "productImageViewer"

    property var images: []
    property int startIndex: 0
    property var texts: AppTexts.current
    readonly property alias pagerState: viewerState
    readonly property alias pager: pager

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: Theme.photo.viewerBackground }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.scaled(Theme.photo.viewerFade) }
    }

    PhotoViewerState { id: viewerState }

    Component.onCompleted: viewerState.start(startIndex)
    onClosed: viewerState.release()

    contentItem: Item {
        ListView {
            id: pager
            objectName: "viewerPager"
            anchors.fill: parent
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: Motion.scaled(Theme.photo.pageTurn)
            boundsBehavior: Flickable.StopAtBounds
            interactive: !viewerState.zoomed
            model: viewer.images
            currentIndex: viewer.startIndex
            clip: true
            onCurrentIndexChanged: viewerState.turnTo(currentIndex)

            delegate: Item {
                id: page
                required property var modelData
                required property int index
                objectName: "viewerPage" + index
                width: pager.width
                height: pager.height
                readonly property var initial: viewerState.transformOf(index)
                readonly property alias zoomScale: content.scale

                function endGesture() {
                    viewerState.gestureEnded(page.index, content.scale, content.scale, content.x, content.y)
                }
                // Zooms to `factor` about the page's centre and ends the gesture.
                function zoomTo(factor) {
                    content.scale = Math.max(Theme.photo.minZoom, Math.min(Theme.photo.maxZoom, factor))
                    if (content.scale <= Theme.photo.minZoom) {
                        content.x = 0
                        content.y = 0
                    }
                    endGesture()
                }

                Item {
                    id: content
                    width: page.width
                    height: page.height
                    scale: page.initial.scale
                    x: page.initial.x
                    y: page.initial.y
                    PhotoPicture {
                        anchors.fill: parent
                        url: page.modelData.url
                        fillMode: Image.PreserveAspectFit
                    }
                }

                PinchHandler {
                    target: content
                    minimumScale: Theme.photo.minZoom
                    maximumScale: Theme.photo.maxZoom
                    onActiveChanged: if (!active) page.endGesture()
                }
                DragHandler {
                    target: content
                    enabled: content.scale > Theme.photo.zoomedAbove
                    onActiveChanged: if (!active) page.endGesture()
                }
                WheelHandler {
                    acceptedModifiers: Qt.NoModifier
                    onWheel: event => page.zoomTo(content.scale * (event.angleDelta.y > 0 ? 1.25 : 0.8))
                }
            }
        }

        QiroPressable {
            objectName: "viewerClose"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.leftMargin: Theme.space.sm
            anchors.topMargin: Theme.photo.viewerCloseTop
            onTapped: viewer.close()
            ToolTip.visible: hovered.hovered && viewer.opened
            ToolTip.text: viewer.texts.photoViewerClose
            HoverHandler { id: hovered }
            Item {
                width: Theme.size.control
                height: Theme.size.control
                QiroIcon {
                    anchors.centerIn: parent
                    glyph: PhotoImages.closeGlyph
                    size: Theme.size.icon
                    color: QiroPalette.white
                }
            }
        }

        Rectangle {
            objectName: "viewerBadge"
            visible: viewer.images.length > 1
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: Theme.space.md
            anchors.topMargin: Theme.photo.viewerBadgeTop
            radius: Theme.photo.badgeRadius
            color: Theme.photo.badgeBackground
            width: viewerBadgeText.implicitWidth + 2 * Theme.photo.badgePaddingH
            height: viewerBadgeText.implicitHeight + 2 * Theme.photo.badgePaddingV
            QiroText {
                id: viewerBadgeText
                objectName: "viewerBadgeText"
                anchors.centerIn: parent
                text: (viewerState.currentIndex + 1) + "/" + viewer.images.length
                textStyle: Theme.labelSmall
                color: QiroPalette.white
            }
        }

        Rectangle {
            id: labelPill
            objectName: "viewerLabel"
            readonly property string label: {
                const image = viewer.images[viewerState.currentIndex]
                return image && image.label ? image.label : ""
            }
            visible: label !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.photo.viewerLabelBottom
            radius: height / 2
            color: Theme.photo.pill
            width: labelText.implicitWidth + 2 * Theme.photo.pillPaddingH
            height: labelText.implicitHeight + 2 * Theme.photo.pillPaddingV
            QiroText {
                id: labelText
                anchors.centerIn: parent
                text: labelPill.label
                textStyle: Theme.bodyMedium
                color: QiroPalette.white
            }
        }
    }
}
