import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Inventory

// The product image box (180 high, full width): the upload spinner, the
// picked file with its close button, the placeholder, or the product's
// picture with "Change". A tap opens a sheet: "Choose file" and, while an
// address is shown (an empty one counts), "Remove Image". The parent keeps
// what imageChanged reports and passes it back as currentImageUrl.
Item {
    id: box
    objectName: "productImagePicker"

    property string productId
    property var currentImageUrl: null
    property var texts: AppTexts.current
    readonly property alias pickerState: picker

    signal imageChanged(var url, var publicId)

    implicitHeight: Theme.photo.boxHeight
    implicitWidth: parent ? parent.width : 0

    ProductImagePickerState {
        id: picker
        objectName: "productImagePickerState"
        productId: box.productId
        currentImageUrl: box.currentImageUrl
        onImageChanged: (url, publicId) => box.imageChanged(url, publicId)
        onChooseFileRequested: FileDialogs.open(fileDialog, box)
        onErrorOccurred: message => SnackBar.show(box, message, QiroPalette.error)
    }

    FileDialog {
        // The window this view is in (it may be built before it is placed in one).
        parentWindow: box.Window.window
        id: fileDialog
        title: box.texts.photoChooseImageTitle
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.jpg *.jpeg *.png *.webp *.bmp *.gif *.heic)"]
        onAccepted: picker.fileChosen(selectedFile)
    }

    QiroPressable {
        objectName: "productImageBox"
        anchors.fill: parent
        onTapped: sheet.open()

        Rectangle {
            id: frame
            width: box.width
            height: box.height
            radius: Theme.photo.radius
            color: Theme.photo.surface
            border.width: Theme.card.borderWidth
            border.color: Theme.card.border
            clip: true

            ColumnLayout {
                objectName: "productImageUploading"
                anchors.centerIn: parent
                visible: picker.mode === "uploading"
                spacing: Theme.space.sm
                QiroLoading {
                    Layout.alignment: Qt.AlignHCenter
                    size: Theme.photo.spinner
                }
                QiroText {
                    Layout.alignment: Qt.AlignHCenter
                    text: box.texts.photoUploadingImage
                    textStyle: Theme.bodySmall
                    color: QiroPalette.grey
                }
            }

            Item {
                objectName: "productImageLocal"
                anchors.fill: parent
                visible: picker.mode === "local"
                PhotoPicture {
                    anchors.fill: parent
                    url: picker.localFileUrl.toString() === "" ? "" : picker.localFileUrl.toString()
                }
                QiroPressable {
                    objectName: "productImageClose"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: Theme.space.sm
                    onTapped: picker.clearLocalFile()
                    Rectangle {
                        width: Theme.photo.closeButton
                        height: Theme.photo.closeButton
                        radius: width / 2
                        color: Theme.photo.closeBackground
                        QiroIcon {
                            anchors.centerIn: parent
                            glyph: PhotoImages.closeGlyph
                            size: Theme.photo.closeIcon
                            color: QiroPalette.white
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "productImagePlaceholder"
                anchors.centerIn: parent
                visible: picker.mode === "placeholder" || (picker.mode === "image" && remote.failed)
                spacing: Theme.space.sm
                QiroIcon {
                    Layout.alignment: Qt.AlignHCenter
                    glyph: PhotoImages.addPhotoGlyph
                    size: Theme.size.panelIcon
                    color: QiroPalette.grey
                }
                QiroText {
                    Layout.alignment: Qt.AlignHCenter
                    text: box.texts.photoAddProductImage
                    textStyle: Theme.bodySmall
                    color: QiroPalette.grey
                }
            }

            Item {
                objectName: "productImageShown"
                anchors.fill: parent
                visible: picker.mode === "image" && !remote.failed
                PhotoPicture {
                    id: remote
                    anchors.fill: parent
                    url: picker.mode === "image" ? picker.shownUrl : ""
                }
                QiroLoading {
                    anchors.centerIn: parent
                    visible: !remote.showsImage && !remote.failed
                    size: Theme.photo.spinner
                }
                Rectangle {
                    objectName: "productImageChange"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: Theme.space.sm
                    radius: Theme.photo.badgeRadius
                    color: Theme.photo.badgeBackground
                    width: changeRow.implicitWidth + 2 * Theme.photo.badgePaddingH
                    height: changeRow.implicitHeight + 2 * Theme.photo.badgePaddingV
                    RowLayout {
                        id: changeRow
                        anchors.centerIn: parent
                        spacing: Theme.space.xs
                        QiroIcon {
                            glyph: PhotoImages.editGlyph
                            size: Theme.photo.closeIcon
                            color: QiroPalette.white
                        }
                        QiroText {
                            text: box.texts.photoChange
                            textStyle: Theme.labelSmall
                            color: QiroPalette.white
                        }
                    }
                }
            }
        }
    }

    Popup {
        id: sheet
        objectName: "productImageSheet"
        parent: Overlay.overlay
        modal: true
        width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height : 0
        padding: Theme.space.md
        background: Rectangle {
            color: Theme.surface
            radius: Theme.radius.tile
        }
        contentItem: ColumnLayout {
            spacing: 0
            PhotoSheetRow {
                objectName: "productImageChooseFile"
                Layout.fillWidth: true
                text: box.texts.photoChooseFile
                glyph: PhotoImages.photoLibraryGlyph
                onTapped: {
                    sheet.close()
                    picker.pickFile()
                }
            }
            PhotoSheetRow {
                objectName: "productImageRemove"
                Layout.fillWidth: true
                visible: picker.canRemove
                text: box.texts.photoRemoveImage
                glyph: PhotoImages.deleteGlyph
                tint: QiroPalette.error
                onTapped: {
                    sheet.close()
                    picker.removeImage()
                }
            }
        }
    }
}
