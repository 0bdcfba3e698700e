import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Categories

// The photo slots of a photos field: the label row, then a strip of one
// slot per option (its value is the slot, its label the caption). An empty
// slot shows an add-photo icon (red with `error`); a filled one the picture
// with the caption and a remove button. A tap takes a picture for the slot
// ("Choose from Gallery", then a file dialog). Every change is a whole new
// map through mapWritten; the owner keeps it and hands it back as `slotMap`.
//
// In:  field (a field row), slotMap, productId, unitId (the handset unit the
//      photos belong to, or ""), error, french, texts.
// Out: mapWritten(map).
ColumnLayout {
    id: slots
    objectName: "conditionPhotoSlots"

    required property var field
    property var slotMap: ({})
    property string productId: ""
    property string unitId: ""
    property bool error: false
    property bool french: LocaleCubit.french
    property var texts: AppTexts.current
    readonly property alias slotsState: rules
    property string pendingSlot: ""

    signal mapWritten(var map)

    spacing: Theme.space.sm

    ConditionPhotoSlotsState {
        id: rules
        objectName: "conditionPhotoSlotsState"
        fieldKey: slots.field.key
        productId: slots.productId
        unitId: slots.unitId
        slotMap: slots.slotMap
        french: slots.french
        onSourceRequested: (slot) => {
            slots.pendingSlot = slot
            sourceSheet.open()
        }
        onMapWritten: (map) => slots.mapWritten(map)
        onMessage: (text, color) => SnackBar.show(slots, text, color)
    }

    CategoryFieldLabel {
        Layout.fillWidth: true
        field: slots.field
        error: slots.error
    }
    ListView {
        objectName: "photoStrip"
        Layout.fillWidth: true
        Layout.preferredHeight: CategoryStyle.photos.strip
        orientation: ListView.Horizontal
        spacing: CategoryStyle.photos.gap
        clip: true
        model: slots.field.options
        delegate: QiroPressable {
            id: slot
            required property var modelData
            readonly property string reference: slots.slotMap && slots.slotMap[modelData.value] ? String(slots.slotMap[modelData.value]) : ""
            readonly property bool filled: reference !== ""
            objectName: "photoSlot_" + modelData.value
            width: CategoryStyle.photos.slot
            height: CategoryStyle.photos.strip
            onTapped: rules.capture(modelData.value)

            Rectangle {
                id: frame
                anchors.fill: parent
                radius: CategoryStyle.photos.radius
                color: Theme.raised
                clip: true
                border.width: slot.filled ? CategoryStyle.photos.filledBorder : Theme.size.hairline
                border.color: slot.filled ? Theme.alpha(CategoryStyle.good, CategoryStyle.photos.borderAlpha)
                              : slots.error ? Theme.alpha(CategoryStyle.error, CategoryStyle.photos.borderAlpha) : Theme.line

                // Empty: icon and caption.
                ColumnLayout {
                    visible: !slot.filled
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.space.sm
                    spacing: Theme.space.xs
                    QiroIcon {
                        Layout.alignment: Qt.AlignHCenter
                        glyph: "\ue439"   // add_a_photo
                        variant: "outlined"
                        size: Theme.size.icon
                        color: slots.error ? CategoryStyle.error : Theme.grey
                    }
                    QiroText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: slot.modelData.label
                        textStyle: Theme.caption
                        color: Theme.grey
                    }
                }
                // Filled: the picture, or the broken-image icon.
                Image {
                    id: picture
                    visible: slot.filled
                    anchors.fill: parent
                    anchors.margins: frame.border.width
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    source: slot.filled ? rules.sourceOf(slot.reference) : ""
                }
                Rectangle {
                    objectName: "brokenPhoto_" + slot.modelData.value
                    visible: slot.filled && picture.status === Image.Error
                    anchors.fill: parent
                    radius: parent.radius
                    color: CategoryStyle.photos.brokenFill
                    QiroIcon { anchors.centerIn: parent; glyph: "\ue3ad"; variant: "outlined"; size: Theme.size.icon; color: Theme.grey } // broken_image
                }
                Rectangle {
                    visible: slot.filled
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: caption.implicitHeight + 2 * Theme.space.xs
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: CategoryStyle.photos.shade }
                    }
                    QiroText {
                        id: caption
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: Theme.space.xs
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: slot.modelData.label
                        textStyle: Theme.caption
                        color: Theme.white
                    }
                }
            }
            QiroPressable {
                objectName: "removePhoto_" + slot.modelData.value
                visible: slot.filled
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.space.xs
                width: CategoryStyle.photos.removeButton
                height: width
                onTapped: rules.remove(slot.modelData.value)
                Rectangle { anchors.fill: parent; radius: width / 2; color: CategoryStyle.photos.removeFill }
                QiroIcon { anchors.centerIn: parent; glyph: "\ue5cd"; variant: "rounded"; size: CategoryStyle.photos.removeIcon; color: Theme.white } // close
            }
        }
    }

    // The source of a picture: the gallery (a file dialog on the desktop).
    Basic.Popup {
        id: sourceSheet
        objectName: "photoSourceSheet"
        parent: T.Overlay.overlay
        modal: true
        dim: true
        x: parent ? (parent.width - width) / 2 : 0
        width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
        y: parent ? parent.height - height : 0
        padding: Theme.space.md
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        background: Rectangle {
            color: Theme.dark ? CategoryStyle.sheetDark : CategoryStyle.sheetLight
            radius: Theme.bottomSheet.radius
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }
        }
        contentItem: ColumnLayout {
            spacing: Theme.space.sm
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: Theme.settings.handleWidth
                height: Theme.settings.handleHeight
                radius: height / 2
                color: Theme.settings.handle
            }
            QiroPressable {
                implicitWidth: 0
                objectName: "chooseFromGallery"
                Layout.fillWidth: true
                implicitHeight: Theme.size.sheetRow
                onTapped: {
                    sourceSheet.close()
                    FileDialogs.open(fileDialog, slots)
                }
                RowLayout {
                    anchors.fill: parent
                    spacing: Theme.space.row
                    QiroIcon { glyph: "\ue413"; variant: "outlined"; size: Theme.size.icon; color: Theme.textColor } // photo_library
                    QiroText { Layout.fillWidth: true; text: slots.texts.catPhotoChooseGallery; textStyle: Theme.label }
                }
            }
        }
    }
    FileDialog {
        // The window this view is in (it may be built before it is placed in one).
        parentWindow: slots.Window.window
        id: fileDialog
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.jpg *.jpeg *.png *.webp *.bmp *.gif *.heic)"]
        onAccepted: rules.fileChosen(slots.pendingSlot, selectedFile)
    }
}
