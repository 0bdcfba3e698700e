import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Inventory

// A list of pictures as one large image (cropped, rounded, `imageHeight`
// high) with "2/5" in its top-right corner and a row of up to three
// thumbnails under it; a tap on the large image opens the full-screen viewer
// at the selected picture. `images`: maps {url, label} in display order.
// `overlay`: a component laid over the bottom of the large image. `heroTag`
// marks the large image for a shared-element move while the first picture
// is selected. Nothing is drawn without pictures.
Item {
    id: gallery
    objectName: "productImageGallery"

    property var images: []
    property real imageHeight: 240
    property Component overlay: null
    property string heroTag: ""
    property var texts: AppTexts.current
    readonly property alias galleryState: rules
    readonly property string activeHeroTag: rules.selectedIndex === 0 ? heroTag : ""
    // Bumped at every redraw: local files are tested again.
    property int draw: 0
    property string lastUrl: ""
    // The viewer page while one is open.
    property var viewer: null

    signal viewerOpened(int index)

    implicitWidth: parent ? parent.width : 0
    implicitHeight: rules.count === 0 ? 0
                    : imageHeight + (rules.hasThumbnails ? Theme.photo.gap + Theme.photo.thumbnailHeight : 0)
    visible: rules.count > 0

    ProductImageGalleryState {
        id: rules
        images: gallery.images
        onSelectionChanged: gallery.draw++
        onImagesChanged: gallery.draw++
    }

    function openViewer(index) {
        const page = viewerComponent.createObject(gallery.Window.window ? gallery.Window.window.contentItem : gallery,
                                                  { images: rules.images, startIndex: index, texts: gallery.texts })
        gallery.viewer = page
        page.closed.connect(() => { if (gallery && gallery.viewer === page) gallery.viewer = null })
        page.open()
        gallery.viewerOpened(index)
    }

    QiroPressable {
        id: large
        objectName: "galleryLarge"
        width: gallery.width
        height: gallery.imageHeight
        visible: rules.count > 0
        onTapped: {
            Haptics.light()
            gallery.openViewer(rules.selectedIndex)
        }

        Rectangle {
            id: largeFrame
            objectName: gallery.activeHeroTag !== "" ? "hero_" + gallery.activeHeroTag : "galleryLargeFrame"
            property string heroTag: gallery.activeHeroTag
            width: gallery.width
            height: gallery.imageHeight
            radius: Theme.photo.radius
            color: Theme.photo.surface
            clip: true

            // The previous picture fades out while the selected one fades in.
            PhotoPicture {
                id: previous
                anchors.fill: parent
                opacity: 0
                draw: gallery.draw
            }
            PhotoPicture {
                id: current
                objectName: "galleryLargePicture"
                anchors.fill: parent
                url: rules.selectedUrl
                draw: gallery.draw
                onUrlChanged: {
                    previous.url = gallery.lastUrl
                    gallery.lastUrl = url
                    fade.restart()
                }
            }
            ParallelAnimation {
                id: fade
                NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: Motion.scaled(Theme.photo.crossFade); easing.type: Easing.OutCubic }
                NumberAnimation { target: previous; property: "opacity"; from: 1; to: 0; duration: Motion.scaled(Theme.photo.crossFade); easing.type: Easing.OutCubic }
            }
            Loader {
                objectName: "galleryOverlay"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                sourceComponent: gallery.overlay
                active: gallery.overlay !== null
            }

            Rectangle {
                objectName: "galleryBadge"
                visible: rules.badgeText !== ""
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.space.sm
                radius: Theme.photo.badgeRadius
                color: Theme.photo.badgeBackground
                width: badgeText.implicitWidth + 2 * Theme.photo.badgePaddingH
                height: badgeText.implicitHeight + 2 * Theme.photo.badgePaddingV
                QiroText {
                    id: badgeText
                    objectName: "galleryBadgeText"
                    anchors.centerIn: parent
                    text: rules.badgeText
                    textStyle: Theme.labelSmall
                    color: QiroPalette.white
                }
            }
        }
    }

    Row {
        id: thumbnailRow
        objectName: "galleryThumbnails"
        visible: rules.hasThumbnails
        y: gallery.imageHeight + Theme.photo.gap
        width: gallery.width
        height: Theme.photo.thumbnailHeight
        spacing: Theme.photo.gap

        Repeater {
            model: rules.thumbnails
            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                objectName: "galleryThumbnail" + index
                readonly property bool filled: modelData.index >= 0
                readonly property int more: modelData.more
                width: (thumbnailRow.width - 2 * Theme.photo.gap) / 3
                height: Theme.photo.thumbnailHeight

                QiroPressable {
                    anchors.fill: parent
                    visible: slot.filled
                    onTapped: {
                        if (slot.more > 0) {
                            gallery.openViewer(rules.selectedIndex)
                        } else if (rules.select(slot.modelData.index)) {
                            Haptics.selection()
                        }
                    }

                    Rectangle {
                        width: slot.width
                        height: slot.height
                        radius: Theme.photo.thumbnailRadius
                        color: Theme.photo.surface
                        border.width: Theme.photo.thumbnailBorderWidth
                        border.color: Theme.photo.thumbnailBorder
                        clip: true

                        PhotoPicture {
                            anchors.fill: parent
                            anchors.margins: Theme.photo.thumbnailBorderWidth
                            url: slot.filled ? slot.modelData.url : ""
                            draw: gallery.draw
                        }

                        Rectangle {
                            objectName: "galleryThumbnailLabel"
                            visible: slot.more === 0 && slot.modelData.label !== ""
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: label.implicitHeight + 2 * Theme.photo.labelPadding
                            gradient: Gradient {
                                GradientStop { position: 0; color: "transparent" }
                                GradientStop { position: 1; color: Theme.photo.labelShade }
                            }
                            QiroText {
                                id: label
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                anchors.margins: Theme.photo.labelPadding
                                text: slot.modelData.label
                                textStyle: Theme.caption
                                color: QiroPalette.white
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }

                        Rectangle {
                            objectName: "galleryThumbnailVeil"
                            anchors.fill: parent
                            visible: slot.more > 0
                            color: Theme.photo.veil
                            QiroText {
                                objectName: "galleryThumbnailMore"
                                anchors.centerIn: parent
                                text: "+" + slot.more
                                textStyle: Theme.heading4
                                color: QiroPalette.white
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: viewerComponent
        ProductImageViewer {
            onClosed: destroy()
        }
    }
}
