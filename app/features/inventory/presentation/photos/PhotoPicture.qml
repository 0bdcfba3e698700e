import QtQuick
import Qiro.Design
import Qiro.Inventory

// One picture of the photo views: a web address through the image cache (a
// plain box while it loads), or a local file while it exists; the fallback
// box (an image-not-supported icon on the surface colour) for anything that
// cannot be shown. `draw` changes make the local file be tested again.
Item {
    id: picture

    property string url
    property int fillMode: Image.PreserveAspectCrop
    property int draw: 0
    readonly property url source: PhotoImages.source(url, draw)
    readonly property bool showsImage: image.status === Image.Ready
    readonly property bool failed: source.toString() === "" || image.status === Image.Error

    Rectangle {
        anchors.fill: parent
        color: Theme.photo.surface
        visible: !picture.showsImage
    }

    Image {
        id: image
        objectName: "photoImage"
        anchors.fill: parent
        source: picture.source
        fillMode: picture.fillMode
        asynchronous: true
        // A local photo may change on disk between draws.
        cache: PhotoImages.isRemote(picture.url)
        sourceSize.width: PhotoImages.isRemote(picture.url) ? picture.width : -1
        sourceSize.height: PhotoImages.isRemote(picture.url) ? picture.height : -1
        clip: true
    }

    QiroIcon {
        objectName: "photoFallback"
        anchors.centerIn: parent
        visible: picture.failed
        glyph: PhotoImages.noImageGlyph
        size: Theme.photo.fallbackIconSize
        color: Theme.photo.fallbackIcon
    }
}
