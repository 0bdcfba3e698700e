import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Employees

// The temporary PIN handed out by the server, to pass on by hand: the name
// and how they sign in, the PIN spaced in a framed box (a tap copies it,
// unspaced), the warning when the invitation e-mail did not go out, and
// "Done". `copy(pin)` is the caller's copy action.
EmployeesSheet {
    id: sheet
    objectName: "tempPinSheet"
    property var texts: AppTexts.current
    required property bool emailSent
    required property string name
    required property string pin
    required property string spacedPin
    property var copy: function(pin) {}

    Column {
        width: parent.width
        spacing: Theme.space.md

        QiroText {
            width: parent.width
            text: sheet.texts.empPinTitle
            textStyle: Theme.heading3
        }
        QiroText {
            width: parent.width
            wrapMode: Text.WordWrap
            text: sheet.name + sheet.texts.empPinBody
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
        QiroPressable {
            objectName: "tempPinBox"
            width: parent.width
            height: pinText.implicitHeight + 2 * Theme.space.md
            onTapped: sheet.copy(sheet.pin)
            Rectangle {
                anchors.fill: parent
                radius: Theme.radius.box
                color: "transparent"
                border.width: Theme.size.hairline
                border.color: Theme.accent
            }
            QiroText {
                id: pinText
                objectName: "tempPinText"
                anchors.centerIn: parent
                text: sheet.spacedPin
                textStyle: Theme.restyle(Theme.heading1, { family: Theme.fontMono })
            }
        }
        Row {
            visible: !sheet.emailSent
            width: parent.width
            spacing: Theme.space.sm
            QiroIcon {
                id: warnIcon
                glyph: EmployeesIcons.warning
                size: Theme.size.smallIcon
                color: Theme.warning
            }
            QiroText {
                objectName: "tempPinWarning"
                width: parent.width - warnIcon.width - parent.spacing
                wrapMode: Text.WordWrap
                text: sheet.texts.empPinWarning
                textStyle: Theme.bodySmall
                color: Theme.warning
            }
        }
        QiroButton {
            objectName: "tempPinDone"
            width: parent.width
            label: sheet.texts.empDone
            onPressed: sheet.close()
        }
    }
}
