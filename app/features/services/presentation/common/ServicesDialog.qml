import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// A modal question: a title, a message and two buttons. `answered(true)`
// for the confirming button; closing it any other way answers nothing.
Basic.Dialog {
    id: dialog
    property string titleText: ""
    property string message: ""
    property string noLabel: ""
    property string yesLabel: ""
    property color yesColor: Theme.accent
    signal answered(bool yes)

    function ask(title, text) { titleText = title; message = text; open() }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(parent ? parent.width - 2 * Theme.size.pageMargin : Theme.size.content, Theme.size.content)
    padding: Theme.quantitySheet.padding
    background: Rectangle { radius: Theme.pos.sheetRadius; color: Theme.bottomSheet.color }
    header: QiroText {
        topPadding: Theme.quantitySheet.padding
        leftPadding: Theme.quantitySheet.padding
        rightPadding: Theme.quantitySheet.padding
        text: dialog.titleText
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
                objectName: dialog.objectName + "No"
                label: dialog.noLabel
                isOutlined: true
                onPressed: dialog.close()
            }
            QiroButton {
                objectName: dialog.objectName + "Yes"
                label: dialog.yesLabel
                color: dialog.yesColor
                onPressed: { dialog.close(); dialog.answered(true) }
            }
        }
    }
}
