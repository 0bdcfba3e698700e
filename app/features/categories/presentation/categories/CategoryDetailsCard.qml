import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Categories

// A product's category values on its detail screen: the heading with the
// category's icon and name and "Edit", then one box per group holding
// values (text, coloured pills, percentage bars, copyable codes, photo
// strips). A phone with a usable IMEI but no handset unit gets the notice
// with "Track this handset". Edit opens the intake form in a sheet; "Save"
// stores what was entered. Nothing is drawn until the values are loaded, nor
// for a product without category values.
//
// In:  productId, storeId, canManage (the host's word that the user may
//      change the product: without it there is no Edit and no track button),
//      french, texts.
// Out: nothing; the card loads when built and after its own changes
//      (reload() loads again).
//
//     CategoryDetailsCard { productId: product.id; storeId: store.id; canManage: rights.canManageInventory }
ColumnLayout {
    id: card
    objectName: "categoryDetailsCard"

    required property string productId
    required property string storeId
    property bool canManage: false
    property bool french: LocaleCubit.french
    property var texts: AppTexts.current
    readonly property alias detailsState: details

    function reload() { details.reload() }

    visible: details.shown
    spacing: 0

    CategoryDetailsState {
        id: details
        objectName: "categoryDetailsState"
        productId: card.productId
        storeId: card.storeId
        canManage: card.canManage
        french: card.french
        onTracked: SnackBar.show(card, SnackBar.key("catTracked"), CategoryStyle.good)
        onTrackFailed: SnackBar.show(card, SnackBar.key("catTrackFailed"), CategoryStyle.error)
        onCopied: SnackBar.show(card, SnackBar.key("catCopied"))
    }
    Component.onCompleted: details.reload()

    CategoryDetailsBody {
        objectName: "detailsBody"
        Layout.fillWidth: true
        templateRow: details.templateRow
        groups: details.groups
        canManage: card.canManage
        handsetMissing: details.handsetMissing
        busy: details.busy
        texts: card.texts
        onTrack: details.track()
        onEdit: card.openEdit()
        onCopy: (value) => details.copyText(value)
    }

    function openEdit() {
        const form = details.beginEdit()
        if (!form)
            return
        editSheet.saved = false
        editSheet.open()
    }

    // The edit sheet.
    Basic.Popup {
        id: editSheet
        objectName: "detailsEditSheet"
        property bool saved: false
        parent: T.Overlay.overlay
        modal: true
        dim: true
        x: parent ? (parent.width - width) / 2 : 0
        width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
        height: parent ? parent.height * CategoryStyle.card.sheetShare : 0
        y: parent ? parent.height - height : 0
        padding: Theme.space.md
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        onClosed: details.finishEdit(saved)
        background: Rectangle {
            color: Theme.dark ? CategoryStyle.sheetDark : CategoryStyle.sheetLight
            radius: Theme.bottomSheet.radius
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: parent.radius; color: parent.color }
        }
        contentItem: ColumnLayout {
            spacing: Theme.space.sm
            RowLayout {
                Layout.fillWidth: true
                QiroText {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: card.texts.catDetailsPrefix + (details.templateRow.name || "") + card.texts.catDetailsSuffix
                    textStyle: Theme.heading4
                }
                QiroPressable {
                    objectName: "closeEdit"
                    implicitWidth: Theme.size.panelIcon
                    implicitHeight: Theme.size.panelIcon
                    onTapped: editSheet.close()
                    QiroIcon { anchors.centerIn: parent; glyph: "\ue5cd"; variant: "rounded"; size: Theme.size.icon } // close
                }
            }
            Flickable {
                id: editScroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: editLoader.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Loader {
                    id: editLoader
                    width: editScroll.width
                    active: details.editController !== null
                    sourceComponent: CategoryIntakeSection {
                        controller: details.editController
                        french: card.french
                        texts: card.texts
                    }
                }
            }
            QiroButton {
                objectName: "saveEdit"
                Layout.fillWidth: true
                label: card.texts.catSave
                onPressed: {
                    editSheet.saved = true
                    editSheet.close()
                }
            }
        }
    }
}
