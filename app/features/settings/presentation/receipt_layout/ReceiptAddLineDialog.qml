import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc

// "Add a line": the line's text and its two checkboxes; Save (or Enter in
// the text) answers with them, Cancel and dismissing answer nothing. The
// text shows its length against what a line holds; a longer one stays as
// typed, the sentence under it says why, and Save waits until it fits.
Basic.Dialog {
    id: dialog
    objectName: "receiptAddLineDialog"
    // The editor's state: the length rule.
    property var editor: null
    signal saved(string text, bool blankToFill, bool emphasise)

    function save() {
        if (dialog.editor && !dialog.editor.fits(field.text)) return
        dialog.close()
        dialog.saved(field.text, blank.checked, bold.checked)
    }

    function ask() {
        field.text = ""
        blank.checked = false
        bold.checked = false
        open()
        field.field.forceActiveFocus()
    }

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
        text: AppTexts.current.receiptLayoutAddLine
        textStyle: Theme.heading4
    }
    contentItem: ColumnLayout {
        spacing: Theme.space.sm
        QiroTextField {
            id: field
            objectName: "receiptLineField"
            Layout.fillWidth: true
            label: AppTexts.current.receiptLayoutLineText
            capitalization: QiroTextField.Sentences
            onAccepted: dialog.save()
        }
        ReceiptLengthNote {
            name: "receiptLine"
            Layout.fillWidth: true
            length: dialog.editor ? dialog.editor.lengthOf(field.text) : 0
            maxLength: dialog.editor ? dialog.editor.maxTextLength : 0
            tooLongText: AppTexts.current.receiptLayoutTooLong
        }
        QiroCheckBox {
            id: blank
            objectName: "receiptLineBlank"
            text: AppTexts.current.receiptLayoutLineBlank
        }
        QiroCheckBox {
            id: bold
            objectName: "receiptLineBold"
            text: AppTexts.current.receiptLayoutLineBold
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.space.sm
            QiroButton {
                objectName: "receiptLineCancel"
                label: AppTexts.current.receiptLayoutCancel
                isOutlined: true
                onPressed: dialog.close()
            }
            QiroButton {
                objectName: "receiptLineSave"
                label: AppTexts.current.receiptLayoutSave
                onPressed: dialog.save()
            }
        }
    }
}
