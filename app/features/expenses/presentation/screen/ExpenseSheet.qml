import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Expenses

// The add and edit sheet of an expense: the six category chips (the one whose
// key equals the selected key exactly is selected), the description, the
// amount (digits, ".", "," and blanks only) and Save; when editing, the red
// delete button. It keeps its own values while open; closing it otherwise
// than by a save discards them. Save is inert while a save is written.
Basic.Popup {
    id: sheet
    objectName: "expenseSheetPopup"

    property var texts: AppTexts.current
    property var book: null
    property string expenseId: ""
    property string selectedKey: "rent"
    property int serial: 0
    readonly property bool editing: expenseId !== ""
    signal deleteAsked()

    function openFor(id, key, description, amount) {
        sheet.serial = sheet.book ? sheet.book.openSheet() : 0
        sheet.expenseId = id
        sheet.selectedKey = key
        descriptionField.text = description
        amountField.text = amount
        open()
    }
    function submit() {
        if (!sheet.book || sheet.book.saving) return
        sheet.book.save(sheet.serial, sheet.expenseId, amountField.text, sheet.selectedKey, descriptionField.text)
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : Theme.size.sheetMaxWidth
    height: Math.min(body.implicitHeight + topPadding + bottomPadding, parent ? parent.height : body.implicitHeight)
    x: parent ? (parent.width - width) / 2 : 0
    // Above the on-screen keyboard when one shows.
    y: parent ? parent.height - height - Qt.inputMethod.keyboardRectangle.height : 0
    padding: Theme.space.lg
    background: Rectangle { color: Theme.surface; radius: Theme.radius.logo }

    contentItem: Flickable {
        objectName: "expenseSheet"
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
            QiroText {
                objectName: "expenseSheetTitle"
                text: sheet.editing ? sheet.texts.expEdit : sheet.texts.expAdd
                textStyle: Theme.heading4
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.space.sm
                Repeater {
                    model: sheet.book ? sheet.book.categoryKeys : []
                    QiroFilterChip {
                        required property string modelData
                        objectName: "expenseChip_" + modelData
                        label: sheet.book ? (sheet.book.french, sheet.book.categoryLabel(modelData)) : modelData
                        selected: sheet.selectedKey === modelData
                        onTap: sheet.selectedKey = modelData
                    }
                }
            }
            QiroTextField {
                id: descriptionField
                objectName: "expenseDescriptionField"
                Layout.fillWidth: true
                label: sheet.texts.expDescription
                onAccepted: amountField.takeFocus()
            }
            QiroTextField {
                id: amountField
                objectName: "expenseAmountField"
                Layout.fillWidth: true
                label: sheet.book ? sheet.book.amountHint : ""
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onTextEdited: t => { const kept = sheet.book.filterAmount(t); if (kept !== t) text = kept }
                onAccepted: sheet.submit()
            }
            QiroButton {
                objectName: "expenseSave"
                Layout.fillWidth: true
                label: sheet.texts.expSave
                isLoading: sheet.book ? sheet.book.saving : false
                onPressed: sheet.submit()
            }
            QiroButton {
                objectName: "expenseDelete"
                Layout.fillWidth: true
                visible: sheet.editing
                label: sheet.texts.expDelete
                icon: ExpensesIcons.bin
                color: Theme.error
                isOutlined: true
                onPressed: sheet.deleteAsked()
            }
        }
    }
}
