import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// Asks for an amount: one field, focused at once, prefixed with the
// currency symbol, optionally prefilled. "OK" answers the typed text as it
// stands (the state reads it, separators and all, and refuses what is not
// an amount); "Cancel" and closing answer nothing.
Basic.Dialog {
    id: prompt
    property string titleText: ""
    property string symbol: ""
    property string cancelLabel: ""
    property string okLabel: "OK"
    readonly property alias input: amountField
    signal answered(string typed)

    function ask(title, prefill) {
        titleText = title
        amountField.text = prefill
        open()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(parent ? parent.width - 2 * Theme.size.pageMargin : Theme.size.content, Theme.size.content)
    padding: Theme.quantitySheet.padding
    background: Rectangle { radius: Theme.pos.sheetRadius; color: Theme.bottomSheet.color }
    onOpened: { amountField.forceActiveFocus(); amountField.selectAll() }
    header: QiroText {
        topPadding: Theme.quantitySheet.padding
        leftPadding: Theme.quantitySheet.padding
        rightPadding: Theme.quantitySheet.padding
        text: prompt.titleText
        textStyle: Theme.heading4
        wrapMode: Text.WordWrap
    }
    contentItem: ColumnLayout {
        spacing: Theme.space.md
        RowLayout {
            spacing: Theme.space.sm
            QiroText { text: prompt.symbol + " "; textStyle: Theme.bodyLarge }
            Basic.TextField {
                id: amountField
                objectName: prompt.objectName + "Field"
                Layout.fillWidth: true
                font: Theme.bodyLarge.font
                color: Theme.textColor
                selectedTextColor: Theme.white
                selectionColor: Theme.accent
                padding: Theme.space.smd
                background: QiroFieldFrame {}
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                maximumLength: 32
                Keys.onReturnPressed: okButton.pressed()
                Keys.onEnterPressed: okButton.pressed()
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.space.sm
            QiroButton {
                objectName: prompt.objectName + "Cancel"
                label: prompt.cancelLabel
                isOutlined: true
                onPressed: prompt.close()
            }
            QiroButton {
                id: okButton
                objectName: prompt.objectName + "Ok"
                label: prompt.okLabel
                onPressed: { const typed = amountField.text; prompt.close(); prompt.answered(typed) }
            }
        }
    }
}
