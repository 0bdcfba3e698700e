import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// A question before an action that cannot be taken back: the cancel label
// answers no (as does closing it any other way, which emits `declined`), the
// confirm label yes (`confirmed`), in red when destructive.
Basic.Dialog {
    id: dialog
    property string heading: ""
    property string message: ""
    property string confirmLabel: ""
    property string cancelLabel: ""
    property bool destructive: false
    signal confirmed()
    signal declined()
    property bool answered: false

    onAboutToShow: answered = false
    onClosed: if (!answered) declined()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: parent ? Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content) : 0
    padding: Theme.quantitySheet.padding
    background: Rectangle { radius: Theme.pos.sheetRadius; color: Theme.bottomSheet.color }
    header: QiroText {
        topPadding: Theme.quantitySheet.padding
        leftPadding: Theme.quantitySheet.padding
        rightPadding: Theme.quantitySheet.padding
        text: dialog.heading
        textStyle: Theme.heading4
        wrapMode: Text.WordWrap
    }
    contentItem: ColumnLayout {
        spacing: Theme.space.md
        QiroText { Layout.fillWidth: true; text: dialog.message; wrapMode: Text.WordWrap }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.space.sm
            QiroButton {
                objectName: "confirmDialogNo"
                label: dialog.cancelLabel
                isOutlined: true
                onPressed: dialog.close()
            }
            QiroButton {
                objectName: "confirmDialogYes"
                label: dialog.confirmLabel
                color: dialog.destructive ? Theme.error : Theme.accent
                onPressed: { dialog.answered = true; dialog.close(); dialog.confirmed() }
            }
        }
    }
}
