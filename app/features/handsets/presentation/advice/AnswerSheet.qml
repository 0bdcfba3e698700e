import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// The answer sheet: the ready answer to edit, the customer's WhatsApp
// number (digits only) and "Open chat" / "Copy answer". Open it with
// show(message); closing it by a tap outside or Escape sends nothing.
Basic.Popup {
    id: sheet

    property var texts
    // Drops every character of a typed or pasted number but its digits.
    property var digitsOnly: function(text) { return text }
    readonly property alias message: messageField.text
    readonly property alias number: numberField.text

    signal openChat(string number, string message)
    signal copy(string message)

    function show(text) {
        messageField.text = text
        numberField.text = ""
        open()
    }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    x: parent ? (parent.width - width) / 2 : 0
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
    y: parent ? parent.height - height : 0
    // Its own content's height, set here: left to the popup, the height is
    // cut to fit below wherever the rise began.
    height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
    padding: Theme.space.lg
    bottomPadding: Theme.space.lg + Qt.inputMethod.keyboardRectangle.height
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    // Takes the keyboard, so Escape closes it.
    focus: true
    // The rise sets `y` once, from the height at its start; a long answer
    // wraps later and grows the sheet, so it sits on the bottom edge again.
    onOpened: y = Qt.binding(function() { return sheet.parent ? sheet.parent.height - sheet.height : 0 })

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.scaled(Theme.stockAdvice.sheetFade) }
            NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; to: sheet.parent ? sheet.parent.height - sheet.height : 0; duration: Motion.scaled(Theme.stockAdvice.sheetSlide); easing.type: Easing.OutCubic }
        }
    }

    background: Rectangle {
        color: Theme.dark ? Theme.stockAdvice.sheetDark : Theme.white
        radius: Theme.bottomSheet.radius
        // Square lower corners: only the top ones are rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: ColumnLayout {
        spacing: Theme.space.smd

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: Theme.size.accentBar
            implicitHeight: Theme.size.bar
            radius: Theme.radius.bar
            color: Theme.line
        }
        RowLayout {
            spacing: Theme.space.sm
            QiroIcon { glyph: "\ue0b7"; variant: "rounded"; size: Theme.size.icon; color: Theme.stockAdvice.whatsApp } // chat
            QiroText { text: sheet.texts.adviceSheetTitle; textStyle: Theme.heading4 }
        }
        QiroTextField {
            id: messageField
            objectName: "messageField"
            Layout.fillWidth: true
            maxLines: 6
            capitalization: QiroTextField.Sentences
        }
        QiroText {
            text: sheet.texts.adviceSheetNumberLabel
            textStyle: Theme.capitals(Theme.caption, { weight: Font.Bold })
            color: Theme.grey
        }
        QiroTextField {
            id: numberField
            objectName: "numberField"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhDialableCharactersOnly
            hint: sheet.texts.adviceSheetNumberHint + sheet.texts.adviceSheetNumberSample
            onTextEdited: function(text) {
                const digits = sheet.digitsOnly(text)
                if (digits !== text) numberField.text = digits
            }
        }
        QiroButton {
            objectName: "openChatButton"
            Layout.fillWidth: true
            label: sheet.texts.adviceSheetOpenChat
            icon: "\ue163"   // send
            color: Theme.stockAdvice.whatsApp
            onPressed: sheet.openChat(numberField.text.trim(), messageField.text)
        }
        QiroPressable {
            objectName: "copyAnswerButton"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: copyRow.implicitWidth
            implicitHeight: copyRow.implicitHeight + 2 * Theme.space.sm
            onTapped: sheet.copy(messageField.text)
            RowLayout {
                id: copyRow
                anchors.centerIn: parent
                spacing: Theme.space.xs
                QiroIcon { glyph: "\ue14d"; variant: "rounded"; size: Theme.size.smallIcon; color: Theme.grey } // content_copy
                QiroText { text: sheet.texts.adviceSheetCopy; textStyle: Theme.label; color: Theme.grey }
            }
        }
    }
}
