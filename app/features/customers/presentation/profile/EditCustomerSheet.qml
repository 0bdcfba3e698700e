import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design

// The customer's details in a bottom sheet: name, phone, e-mail, address and
// birthday (picked from 1 January 1900 to today, "—" while none). The sheet
// keeps its own values while open; closing it otherwise than by a save
// discards them. The name takes the keyboard; Enter goes on to the next
// field and, in the address, saves.
Basic.Popup {
    id: sheet
    objectName: "editCustomerSheet"

    property var texts: AppTexts.current
    property string birthday: ""
    // Why the last save failed; shown above the save button.
    property string errorText: ""
    signal save(string name, string phone, string email, string address, string birthday)

    function openWith(name, phone, email, address, birthday) {
        nameField.text = name
        phoneField.text = phone
        emailField.text = email
        addressField.text = address
        sheet.birthday = birthday
        open()
    }
    function submit() {
        sheet.save(nameField.text, phoneField.text, emailField.text, addressField.text, sheet.birthday)
    }
    function pad(n) { return n < 10 ? "0" + n : "" + n }

    modal: true
    dim: true
    focus: true
    onAboutToShow: nameField.takeFocus()
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, Theme.customers.sheetMaxWidth) : Theme.customers.sheetMaxWidth
    height: Math.min(body.implicitHeight + topPadding + bottomPadding, parent ? parent.height : body.implicitHeight)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: Theme.space.lg
    background: Rectangle { color: Theme.surface; radius: Theme.radius.logo }

    contentItem: Flickable {
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: body
            width: parent.width
            spacing: Theme.space.smd
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: Theme.size.panelIcon
                height: Theme.radius.track
                radius: Theme.radius.bar
                color: Theme.grey
            }
            QiroText { text: sheet.texts.custEditCustomer; textStyle: Theme.heading4 }
            QiroTextField {
                id: nameField
                objectName: "editNameField"
                Layout.fillWidth: true
                label: sheet.texts.custName
                onAccepted: phoneField.takeFocus()
            }
            QiroTextField {
                id: phoneField
                objectName: "editPhoneField"
                Layout.fillWidth: true
                label: sheet.texts.custPhone
                inputMethodHints: Qt.ImhDialableCharactersOnly
                onAccepted: emailField.takeFocus()
            }
            QiroTextField {
                id: emailField
                objectName: "editEmailField"
                Layout.fillWidth: true
                label: sheet.texts.custEmail
                inputMethodHints: Qt.ImhEmailCharactersOnly
                onAccepted: addressField.takeFocus()
            }
            QiroTextField {
                id: addressField
                objectName: "editAddressField"
                Layout.fillWidth: true
                label: sheet.texts.custAddress
                onAccepted: sheet.submit()
            }
            QiroText { text: sheet.texts.custBirthday; textStyle: Theme.caption; color: Theme.grey }
            QiroPressable {
                id: birthdayButton
                objectName: "editBirthday"
                Layout.fillWidth: true
                implicitHeight: Theme.size.control
                activeFocusOnTab: true
                Keys.onSpacePressed: picker.open()
                onTapped: picker.open()
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius.box
                    color: "transparent"
                    border.width: birthdayButton.activeFocus ? Theme.customers.chipBorderSelected : Theme.customers.chipBorder
                    border.color: birthdayButton.activeFocus ? Theme.accent : Theme.customers.mutedGrey
                    QiroText {
                        objectName: "editBirthdayText"
                        anchors.verticalCenter: parent.verticalCenter
                        x: Theme.space.md
                        text: sheet.birthday === "" ? sheet.texts.custNoBirthday : sheet.birthday
                        textStyle: Theme.bodyLarge
                    }
                }
            }
            QiroText {
                objectName: "editError"
                Layout.fillWidth: true
                visible: sheet.errorText !== ""
                text: sheet.errorText
                textStyle: Theme.bodySmall
                color: Theme.error
                wrapMode: Text.WordWrap
            }
            QiroButton {
                objectName: "editSave"
                Layout.fillWidth: true
                label: sheet.texts.custSave
                onPressed: sheet.submit()
            }
        }
    }

    QiroDatePicker {
        id: picker
        objectName: "birthdayPicker"
        firstDate: new Date(1900, 0, 1)
        lastDate: new Date()
        initialDate: sheet.birthday === "" ? new Date(2000, 0, 1)
                                           : new Date(Number(sheet.birthday.substring(0, 4)),
                                                      Number(sheet.birthday.substring(5, 7)) - 1,
                                                      Number(sheet.birthday.substring(8, 10)))
        cancelText: sheet.texts.custCancel
        okText: sheet.texts.custOk
        onPicked: (year, month, day) => sheet.birthday = year + "-" + sheet.pad(month) + "-" + sheet.pad(day)
    }
}
