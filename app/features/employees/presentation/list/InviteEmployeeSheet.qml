import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Employees

// The invitation form: the name and the e-mail address, checked only when
// "Send Invitation" is pressed (or Enter in either field); when both pass
// the sheet closes and `send(name, email)` goes out.
EmployeesSheet {
    id: sheet
    objectName: "inviteSheet"
    property var texts: AppTexts.current
    required property var employees
    property string nameError: ""
    property string emailError: ""

    function send() {
        const errors = sheet.employees.checkInvite(nameField.text, emailField.text)
        sheet.nameError = errors.name
        sheet.emailError = errors.email
        if (errors.name !== "" || errors.email !== "") return
        sheet.close()
        sheet.employees.invite(nameField.text, emailField.text)
    }

    Column {
        width: parent.width
        spacing: Theme.space.md

        QiroText {
            width: parent.width
            text: sheet.texts.empInvite
            textStyle: Theme.heading3
        }
        QiroTextField {
            id: nameField
            objectName: "inviteName"
            width: parent.width
            hint: sheet.texts.empNameHint
            icon: EmployeesIcons.person
            capitalization: QiroTextField.Words
            onAccepted: sheet.send()
        }
        QiroText {
            visible: sheet.nameError !== ""
            objectName: "inviteNameError"
            text: sheet.nameError
            textStyle: Theme.bodySmall
            color: Theme.error
        }
        QiroTextField {
            id: emailField
            objectName: "inviteEmail"
            width: parent.width
            hint: sheet.texts.empEmailHint
            icon: EmployeesIcons.email
            inputMethodHints: Qt.ImhEmailCharactersOnly
            onAccepted: sheet.send()
        }
        QiroText {
            visible: sheet.emailError !== ""
            objectName: "inviteEmailError"
            text: sheet.emailError
            textStyle: Theme.bodySmall
            color: Theme.error
        }
        QiroButton {
            objectName: "inviteSend"
            width: parent.width
            label: sheet.texts.empSendInvitation
            icon: EmployeesIcons.send
            onPressed: sheet.send()
        }
    }
}
