import QtQuick
import Qiro.Design
import Qiro.Bloc

// A confirmation: the title, the text, "Cancel" (closes) and the
// confirming button in `confirmColor` (closes, then `confirmed`). Closing
// it any other way counts as cancel.
EmployeesSheet {
    id: sheet
    property var texts: AppTexts.current
    required property string title
    required property string message
    required property string confirmLabel
    property color confirmColor: Theme.error

    signal confirmed()

    Column {
        width: parent.width
        spacing: Theme.space.md

        QiroText {
            width: parent.width
            text: sheet.title
            textStyle: Theme.heading3
        }
        QiroText {
            width: parent.width
            wrapMode: Text.WordWrap
            text: sheet.message
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
        Row {
            width: parent.width
            spacing: Theme.space.smd
            QiroButton {
                objectName: "confirmCancel"
                width: (parent.width - parent.spacing) / 2
                label: sheet.texts.empCancel
                isOutlined: true
                color: Theme.grey
                onPressed: sheet.close()
            }
            QiroButton {
                objectName: "confirmGo"
                width: (parent.width - parent.spacing) / 2
                label: sheet.confirmLabel
                color: sheet.confirmColor
                onPressed: {
                    sheet.close()
                    sheet.confirmed()
                }
            }
        }
    }
}
