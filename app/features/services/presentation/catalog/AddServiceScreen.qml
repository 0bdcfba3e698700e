import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Services

// The service editor: name, price (an amount as typed, read on save; 0
// means the price is set at sale), description, minutes (digits only;
// empty means none) and category, then "Save service". Back closes it
// without a save.
Rectangle {
    id: editor
    objectName: "addServiceScreen"
    property var texts: AppTexts.current
    property ServiceEditorState editorState
    signal closed()
    color: Theme.scaffold

    // The minutes take digits only: a sign, a separator or a letter typed is
    // dropped at once.
    function keepDigits(input, typed) {
        const digits = typed.replace(/[^0-9]/g, "").substring(0, 12)
        if (digits !== typed) {
            input.text = digits
            input.field.cursorPosition = digits.length
        }
    }

    onVisibleChanged: if (visible && editorState) {
        nameField.text = editorState.name
        priceField.text = editorState.price
        descriptionField.text = editorState.description
        durationField.text = editorState.duration
        categoryField.text = editorState.category
    }
    // Keeps clicks and keys from the list below.
    MouseArea { anchors.fill: parent }

    ServicesBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: editor.editorState ? editor.editorState.title : ""
        backAction: () => editor.closed()
    }

    Flickable {
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        contentHeight: form.implicitHeight + Theme.space.xl
        clip: true
        ColumnLayout {
            id: form
            x: Math.max(Theme.size.pageMargin, (editor.width - Theme.size.sheetMaxWidth) / 2)
            width: editor.width - 2 * x
            spacing: Theme.space.sm

            QiroText { text: editor.texts.svcNameLabel; textStyle: Theme.labelSmall; color: Theme.grey }
            QiroTextField { id: nameField; objectName: "serviceName"; Layout.fillWidth: true; hint: editor.texts.svcNameLabel; capitalization: QiroTextField.Sentences }
            QiroText { text: editor.editorState ? editor.editorState.priceLabel : ""; textStyle: Theme.labelSmall; color: Theme.grey }
            QiroTextField {
                id: priceField
                objectName: "servicePrice"
                Layout.fillWidth: true
                hint: "0"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                textStyle: Theme.mono(16)
            }
            QiroText { text: editor.texts.svcPriceCaption; textStyle: Theme.bodySmall; color: Theme.grey }
            QiroText { text: editor.texts.svcDescriptionLabel; textStyle: Theme.labelSmall; color: Theme.grey }
            QiroTextField { id: descriptionField; objectName: "serviceDescription"; Layout.fillWidth: true; hint: editor.texts.svcDescriptionLabel; maxLines: 3; capitalization: QiroTextField.Sentences }
            QiroText { text: editor.texts.svcDurationLabel; textStyle: Theme.labelSmall; color: Theme.grey }
            QiroTextField {
                id: durationField
                objectName: "serviceDuration"
                Layout.fillWidth: true
                hint: "0"
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: t => editor.keepDigits(durationField, t)
            }
            QiroText { text: editor.texts.svcCategoryLabel; textStyle: Theme.labelSmall; color: Theme.grey }
            QiroTextField { id: categoryField; objectName: "serviceCategory"; Layout.fillWidth: true; hint: editor.texts.svcCategoryLabel; capitalization: QiroTextField.Sentences }
            QiroButton {
                objectName: "serviceSave"
                Layout.fillWidth: true
                Layout.topMargin: Theme.space.md
                label: editor.texts.svcSave
                isLoading: editor.editorState ? editor.editorState.saving : false
                onPressed: editor.editorState.save(nameField.text, priceField.text, descriptionField.text,
                                                   durationField.text, categoryField.text)
            }
        }
    }
}
