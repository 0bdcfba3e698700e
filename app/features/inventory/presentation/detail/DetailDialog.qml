import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// A yes/no question of the product pages: a title, a text and two buttons,
// the second (`confirmText`) in `confirmColor`, red unless given. Dismissing it answers no.
Basic.Dialog {
    id: dialog
    property string body: ""
    property string cancelText: ""
    property string confirmText: ""
    property color confirmColor: Theme.error

    signal confirmed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 2 * Theme.space.lg, Theme.size.content) : 0
    modal: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    padding: Theme.space.lg
    header: null
    background: Rectangle { radius: ProductDetailTheme.dialogRadius; color: Theme.bottomSheet.color }
    contentItem: ColumnLayout {
        spacing: Theme.space.smd
        QiroText { objectName: "dialogTitle"; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: dialog.title; textStyle: Theme.heading4 }
        QiroText { objectName: "dialogBody"; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: dialog.body; textStyle: Theme.bodyMedium }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space.smd
            QiroButton {
                objectName: "dialogCancel"
                Layout.fillWidth: true
                isOutlined: true
                color: Theme.grey
                label: dialog.cancelText
                onPressed: dialog.close()
            }
            QiroButton {
                objectName: "dialogConfirm"
                Layout.fillWidth: true
                color: dialog.confirmColor
                label: dialog.confirmText
                onPressed: { dialog.close(); dialog.confirmed() }
            }
        }
    }
}
