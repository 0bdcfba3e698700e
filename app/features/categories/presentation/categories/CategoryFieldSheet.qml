import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design
import Qiro.Categories

// The field sheet of the category editor: name, input type, section,
// choices (for the choice and photo types), placeholder and "Required at
// intake". "Save" puts the field into the editor (a new one at the end);
// "Remove field" removes it at once; closing it otherwise changes nothing.
// edit(index) opens it on the editor's field at index, or on a new field
// for -1.
Basic.Popup {
    id: sheet

    required property var editor
    property var texts
    property int index: -1
    readonly property alias sheetState: fieldState
    readonly property var types: ["text", "longText", "number", "money", "percent", "select", "multiSelect",
                                  "toggle", "date", "identifier", "photos"]
    readonly property var typeKeys: ["catTypeText", "catTypeLongText", "catTypeNumber", "catTypeMoney",
                                     "catTypePercent", "catTypeSelect", "catTypeMultiSelect", "catTypeToggle",
                                     "catTypeDate", "catTypeIdentifier", "catTypePhotos"]
    readonly property var groups: ["identity", "details", "physical", "functional", "provenance", "media"]
    readonly property var groupKeys: ["catGroupIdentity", "catGroupDetails", "catGroupPhysical",
                                      "catGroupFunctional", "catGroupProvenance", "catGroupMedia"]

    function edit(at) {
        index = at
        const field = at >= 0 ? editor.fieldAt(at) : ""
        fieldState.openFrom(field ? field : "", editor.otherKeys(at))
        nameField.text = fieldState.name
        placeholderField.text = fieldState.placeholder
        open()
    }
    function save() {
        if (fieldState.commitTo(sheet.editor, sheet.index)) {
            Haptics.medium()
            close()
        } else {
            Haptics.heavy()
        }
    }

    CategoryFieldSheetState { id: fieldState; objectName: "fieldSheetState" }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    x: parent ? (parent.width - width) / 2 : 0
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
    height: parent ? Math.min(implicitHeight, parent.height * CategoryStyle.card.sheetShare) : 0
    y: parent ? parent.height - height - Qt.inputMethod.keyboardRectangle.height : 0
    padding: Theme.space.md
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside

    background: Rectangle {
        color: Theme.dark ? CategoryStyle.sheetDark : CategoryStyle.sheetLight
        radius: Theme.bottomSheet.radius
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: parent.radius; color: parent.color }
    }

    component Label: QiroText {
        Layout.fillWidth: true
        Layout.topMargin: Theme.space.sm
        textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
    }

    contentItem: ColumnLayout {
        spacing: Theme.space.sm
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: Theme.settings.handleWidth
            height: Theme.settings.handleHeight
            radius: height / 2
            color: Theme.settings.handle
        }
        Flickable {
            id: scroll
            objectName: "fieldSheetScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: body.implicitHeight
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: body
                width: scroll.width
                spacing: Theme.space.sm
                RowLayout {
                    Layout.fillWidth: true
                    QiroText { Layout.fillWidth: true; text: sheet.texts.catField; textStyle: Theme.heading4 }
                    QiroPressable {
                        objectName: "removeFieldButton"
                        visible: !fieldState.isNew
                        implicitWidth: removeRow.implicitWidth + 2 * Theme.space.xs
                        implicitHeight: removeRow.implicitHeight + 2 * Theme.space.xs
                        onTapped: {
                            sheet.editor.removeField(sheet.index)
                            sheet.close()
                        }
                        Row {
                            id: removeRow
                            anchors.centerIn: parent
                            spacing: Theme.space.xs
                            QiroIcon { glyph: "\ue872"; variant: "rounded"; size: Theme.size.tinyIcon; color: CategoryStyle.error } // delete
                            QiroText { text: sheet.texts.catRemoveField; textStyle: Theme.label; color: CategoryStyle.error }
                        }
                    }
                }
                Label { text: sheet.texts.catFieldName }
                QiroTextField {
                    id: nameField
                    objectName: "fieldName"
                    Layout.fillWidth: true
                    hint: sheet.texts.catFieldNameHint
                    capitalization: QiroTextField.Sentences
                    onTextEdited: (typed) => fieldState.name = typed
                    Rectangle {
                        anchors.fill: parent
                        visible: fieldState.nameError
                        color: "transparent"
                        radius: Theme.input.radius
                        border.width: Theme.input.errorBorderWidth
                        border.color: CategoryStyle.error
                    }
                }
                QiroText {
                    objectName: "fieldNameError"
                    visible: fieldState.nameError
                    text: sheet.texts.catFieldNameError
                    textStyle: Theme.bodySmall
                    color: CategoryStyle.error
                }
                Label { text: sheet.texts.catInputType }
                Flow {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0   // wraps within the width it is given
                    spacing: Theme.space.sm
                    Repeater {
                        model: sheet.types.length
                        delegate: QiroFilterChip {
                            required property int index
                            objectName: "type_" + sheet.types[index]
                            label: sheet.texts[sheet.typeKeys[index]]
                            selected: fieldState.type === sheet.types[index]
                            onTap: {
                                Haptics.selection()
                                fieldState.type = sheet.types[index]
                            }
                        }
                    }
                }
                Label { text: sheet.texts.catSection }
                Flow {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0   // wraps within the width it is given
                    spacing: Theme.space.sm
                    Repeater {
                        model: sheet.groups.length
                        delegate: QiroFilterChip {
                            required property int index
                            objectName: "group_" + sheet.groups[index]
                            label: sheet.texts[sheet.groupKeys[index]]
                            selected: fieldState.group === sheet.groups[index]
                            onTap: {
                                Haptics.selection()
                                fieldState.group = sheet.groups[index]
                            }
                        }
                    }
                }
                ColumnLayout {
                    objectName: "choicesBlock"
                    visible: fieldState.needsChoices
                    Layout.fillWidth: true
                    spacing: Theme.space.sm
                    Label { text: sheet.texts.catChoices }
                    Flow {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 0   // wraps within the width it is given
                        spacing: Theme.space.sm
                        Repeater {
                            model: fieldState.choiceLabels
                            delegate: Rectangle {
                                required property string modelData
                                required property int index
                                objectName: "choice_" + index
                                implicitWidth: choiceRow.implicitWidth + 2 * Theme.space.sm
                                implicitHeight: choiceRow.implicitHeight + 2 * Theme.space.xs
                                radius: height / 2
                                color: Theme.raised
                                Row {
                                    id: choiceRow
                                    anchors.centerIn: parent
                                    spacing: Theme.space.xs
                                    QiroText { anchors.verticalCenter: parent.verticalCenter; text: modelData; textStyle: Theme.labelSmall }
                                    QiroPressable {
                                        objectName: "removeChoice"
                                        width: Theme.size.tinyIcon
                                        height: width
                                        onTapped: fieldState.removeChoice(index)
                                        QiroIcon { anchors.centerIn: parent; glyph: "\ue5cd"; variant: "rounded"; size: Theme.size.tinyIcon - 2; color: Theme.grey } // close
                                    }
                                }
                            }
                        }
                        QiroPressable {
                            objectName: "addChoiceButton"
                            implicitWidth: addRow.implicitWidth + 2 * Theme.space.sm
                            implicitHeight: addRow.implicitHeight + 2 * Theme.space.xs
                            onTapped: choiceDialog.ask()
                            Rectangle { anchors.fill: parent; radius: height / 2; color: "transparent"; border.width: Theme.size.hairline; border.color: CategoryStyle.accent }
                            Row {
                                id: addRow
                                anchors.centerIn: parent
                                spacing: Theme.space.xxs
                                QiroIcon { glyph: Icons.add; variant: "rounded"; size: Theme.size.tinyIcon; color: CategoryStyle.accent }
                                QiroText { text: sheet.texts.catAddChoice; textStyle: Theme.labelSmall; color: CategoryStyle.accent }
                            }
                        }
                    }
                    QiroText {
                        objectName: "choicesError"
                        visible: fieldState.choicesError
                        text: sheet.texts.catChoicesError
                        textStyle: Theme.bodySmall
                        color: CategoryStyle.error
                    }
                }
                Label { text: sheet.texts.catPlaceholder }
                QiroTextField {
                    id: placeholderField
                    objectName: "fieldPlaceholder"
                    Layout.fillWidth: true
                    hint: sheet.texts.catFieldNameHint
                    onTextEdited: (typed) => fieldState.placeholder = typed
                }
                QiroPressable {
                    implicitWidth: 0
                    objectName: "requiredCard"
                    Layout.fillWidth: true
                    pressedScale: 1
                    implicitHeight: requiredRow.implicitHeight + 2 * Theme.space.smd
                    onTapped: {
                        Haptics.light()
                        fieldState.isRequired = !fieldState.isRequired
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: CategoryStyle.picker.tileRadius
                        color: fieldState.isRequired ? Theme.alpha(CategoryStyle.accent, CategoryStyle.editor.switchTintAlpha) : Theme.card.color
                        border.width: Theme.size.hairline
                        border.color: fieldState.isRequired ? CategoryStyle.accent : Theme.line
                    }
                    RowLayout {
                        id: requiredRow
                        anchors.fill: parent
                        anchors.margins: Theme.space.smd
                        spacing: Theme.space.sm
                        QiroIcon { glyph: "\ue153"; variant: "rounded"; size: Theme.size.smallIcon; color: fieldState.isRequired ? CategoryStyle.accent : Theme.grey } // flag
                        QiroText { Layout.fillWidth: true; text: sheet.texts.catRequiredAtIntake; textStyle: Theme.label }
                        Basic.Switch {
                            objectName: "requiredSwitch"
                            checked: fieldState.isRequired
                            palette.highlight: CategoryStyle.accent
                            palette.dark: CategoryStyle.accent
                            onToggled: {
                                Haptics.light()
                                fieldState.isRequired = checked
                            }
                        }
                    }
                }
            }
        }
        QiroButton {
            objectName: "saveFieldButton"
            Layout.fillWidth: true
            label: sheet.texts.catSave
            onPressed: sheet.save()
        }
    }

    // "Add choice".
    Basic.Popup {
        id: choiceDialog
        objectName: "choiceDialog"
        function ask() {
            choiceField.text = ""
            open()
            choiceField.takeFocus()
        }
        function answer() {
            const typed = choiceField.text
            close()
            fieldState.addChoice(typed)
        }
        parent: T.Overlay.overlay
        modal: true
        dim: true
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        width: CategoryStyle.input.dialogWidth
        padding: Theme.space.lg
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        background: Rectangle { color: Theme.dark ? CategoryStyle.sheetDark : CategoryStyle.sheetLight; radius: Theme.radius.tile }
        contentItem: ColumnLayout {
            spacing: Theme.space.smd
            QiroText { text: sheet.texts.catAddChoice; textStyle: Theme.heading4 }
            QiroTextField {
                id: choiceField
                objectName: "choiceName"
                Layout.fillWidth: true
                hint: sheet.texts.catChoiceName
                capitalization: QiroTextField.Sentences
                onAccepted: choiceDialog.answer()
            }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                Basic.Button { objectName: "choiceCancel"; flat: true; text: sheet.texts.catCancel; onClicked: choiceDialog.close() }
                Basic.Button {
                    objectName: "choiceSave"
                    flat: true
                    text: sheet.texts.catSave
                    palette.buttonText: CategoryStyle.accent
                    onClicked: choiceDialog.answer()
                }
            }
        }
    }
}
