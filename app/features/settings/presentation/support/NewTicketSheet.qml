import QtQuick
import Qiro.Design
import Qiro.Settings

// The new-ticket sheet: "New conversation" with its close button, the
// subject (one line) and the message (five lines), the error in red and
// "Send", which shows the loader and is inert while sending. On success the
// sheet closes and hands the new ticket to the list; closed before the
// answer, it does nothing more.
SettingsSheet {
    id: sheet
    objectName: "newTicketSheet"
    required property var texts
    required property var contact
    bodyHeight: column.implicitHeight

    onAboutToHide: ticket.dismiss()

    NewTicketState {
        id: ticket
        objectName: "newTicketState"
        onCreated: (ticketId) => {
            sheet.close()
            sheet.contact.ticketCreated(ticketId)
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: Theme.space.md

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, close.height)
            QiroText {
                id: heading
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.texts.supportNewConversation
                textStyle: Theme.heading4
            }
            QiroPressable {
                id: close
                objectName: "newTicketClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.size.panelIcon
                height: Theme.size.panelIcon
                onTapped: sheet.close()
                QiroIcon {
                    anchors.centerIn: parent
                    glyph: SupportIcons.close
                    size: Theme.size.icon
                    color: Theme.grey
                }
            }
        }

        QiroTextField {
            id: subject
            objectName: "newTicketSubject"
            width: parent.width
            label: sheet.texts.supportSubjectField
            capitalization: QiroTextField.Sentences
            autofocus: true
            onTextEdited: ticket.clearError()
        }

        QiroTextField {
            id: message
            objectName: "newTicketMessage"
            width: parent.width
            height: Math.max(implicitHeight, SupportTheme.messageLines * SupportTheme.lineHeight + Theme.space.lg)
            label: sheet.texts.supportMessageField
            capitalization: QiroTextField.Sentences
            maxLines: SupportTheme.messageLines
            onTextEdited: ticket.clearError()
        }

        QiroText {
            objectName: "newTicketError"
            width: parent.width
            visible: ticket.error !== ""
            wrapMode: Text.WordWrap
            text: ticket.error
            textStyle: Theme.bodySmall
            color: Theme.error
        }

        QiroButton {
            objectName: "newTicketSend"
            width: parent.width
            label: sheet.texts.supportSend
            isLoading: ticket.submitting
            onPressed: ticket.submit(subject.text, message.text)
        }
    }
}
