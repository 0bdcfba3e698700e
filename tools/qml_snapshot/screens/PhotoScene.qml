import QtQuick
import QtQuick.Controls
import Qiro.Design
import Qiro.Bloc
import Qiro.Inventory

// The product photo views as scripts/screenshots renders them, in the theme
// and language given. The pictures are drawn here first and saved into
// `picturesDir` (no network, no camera), then shown as local photos.
//   scene "gallery"   four condition photos with their labels, the first large
//   scene "more"      six pictures: thumbnails 2-4, the last veiled "+2"
//   scene "single"    one picture: no badge, no thumbnails
//   scene "viewer"    the full-screen viewer on the second of four pictures
//   scene "missing"   a photo whose file is gone: the fallback boxes
//   scene "picker"    the empty image box, and one showing a picked file
QiroSnackBarHost {
    id: root

    property string screen: "PhotoGallery"
    property string scene: "gallery"
    property string picturesDir: ""
    property bool dark: false
    property string language: "en"
    property var texts: AppTexts.inLanguage(language)
    property var paths: []

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    readonly property var palettes: [["#1F2937", "#60A5FA"], ["#064E3B", "#34D399"], ["#7C2D12", "#FDBA74"],
                                      ["#312E81", "#A5B4FC"], ["#831843", "#F9A8D4"], ["#134E4A", "#5EEAD4"]]
    Repeater {
        id: painters
        model: root.palettes.length
        delegate: Rectangle {
            required property int index
            width: 480
            height: 360
            x: -2000
            gradient: Gradient {
                GradientStop { position: 0; color: root.palettes[index][1] }
                GradientStop { position: 1; color: root.palettes[index][0] }
            }
            Rectangle {
                anchors.centerIn: parent
                width: 150
                height: 250
                radius: 22
                color: Qt.rgba(1, 1, 1, 0.25)
                border.color: Qt.rgba(1, 1, 1, 0.6)
                border.width: 4
            }
        }
    }

    property int saved: 0
    // The pictures are grabbed once the scene is in its window.
    Timer {
        interval: 50
        running: true
        onTriggered: root.paint()
    }
    function paint() {
        const out = []
        for (let i = 0; i < painters.count; ++i) {
            const path = root.picturesDir + "/photo" + (i + 1) + ".png"
            out.push(path)
            painters.itemAt(i).grabToImage(result => {
                result.saveToFile(path)
                root.saved++
            })
        }
        root.paths = out
    }
    readonly property bool ready: saved === painters.count

    function images(n, labelled) {
        // The phone template's photo slots, as the category card labels them.
        const labels = root.language === "fr" ? ["Face", "Dos", "Écran allumé", "Gros plan dégâts"]
                                              : ["Front", "Back", "Screen on", "Damage close-up"]
        const out = []
        for (let i = 0; i < n; ++i)
            out.push({ url: root.paths[i], label: labelled && i < labels.length ? labels[i] : "" })
        return out
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.space.md
        visible: root.ready
        Column {
            id: column
            x: Theme.space.md
            y: Theme.space.md
            width: Math.min(root.width - 2 * Theme.space.md, Theme.size.content)
            spacing: Theme.space.md

            ProductImageGallery {
                id: gallery
                width: parent.width
                texts: root.texts
                visible: root.ready && root.scene !== "picker"
                imageHeight: root.scene === "gallery" ? 170 : 240
                images: !root.ready ? []
                        : root.scene === "gallery" ? root.images(4, true)
                        : root.scene === "more" ? root.images(6, false)
                        : root.scene === "single" ? root.images(1, false)
                        : root.scene === "viewer" ? root.images(4, true)
                        : root.scene === "missing" ? [{ url: root.picturesDir + "/gone.png", label: "" },
                                                      { url: root.paths[1], label: "" }]
                        : []
            }

            ProductImagePicker {
                width: parent.width
                visible: root.scene === "picker"
                texts: root.texts
            }
            ProductImagePicker {
                id: pickedBox
                width: parent.width
                visible: root.scene === "picker"
                texts: root.texts
                currentImageUrl: ""
            }
        }
    }

    onReadyChanged: {
        if (!ready)
            return
        // Once the gallery holds the pictures.
        Qt.callLater(() => {
            if (scene === "picker")
                pickedBox.pickerState.fileChosen(root.paths[2])
            if (scene === "viewer") {
                gallery.galleryState.select(1)
                gallery.openViewer(1)
            }
        })
    }
}
