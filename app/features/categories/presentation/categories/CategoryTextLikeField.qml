import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A text, long text, number or money field: the label row and a filled box
// kept in step with the controller's text of the field. Number and money
// keep digits only (typed or pasted); money always ends in "FCFA"; long text
// grows from 2 to 4 lines. The border is red while the field shows its error.
ColumnLayout {
    id: input

    required property var field
    required property var controller
    property var texts
    readonly property bool error: (controller ? (controller.revision, controller.showsErrorFor(field.key)) : false)
    readonly property bool numeric: field.type === "number" || field.type === "money"
    readonly property bool multiLine: field.type === "longText"
    readonly property string suffixText: field.type === "money" ? texts.catMoneySuffix : (field.suffix || "")

    spacing: Theme.space.sm

    // Takes the controller's text whenever it differs from the box's.
    function pull() {
        if (!input.controller)
            return
        const stored = input.controller.text(input.field.key)
        if (box.text !== stored)
            box.text = stored
    }
    Component.onCompleted: pull()
    Connections {
        target: input.controller
        function onChanged() { input.pull() }
    }

    CategoryFieldLabel {
        Layout.fillWidth: true
        field: input.field
        error: input.error
    }
    QiroTextField {
        id: box
        objectName: "textBox_" + input.field.key
        Layout.fillWidth: true
        hint: input.field.hint || ""
        maxLines: input.multiLine ? 4 : 1
        implicitHeight: input.multiLine
                        ? Math.max(Theme.size.control, Math.min(field.implicitHeight, Theme.size.control * 2))
                        : Theme.size.control
        inputMethodHints: input.numeric ? Qt.ImhDigitsOnly : Qt.ImhNone
        capitalization: input.numeric ? QiroTextField.None : QiroTextField.Sentences
        onTextEdited: (typed) => {
            const clean = input.controller.filteredText(input.field.key, typed)
            if (clean !== typed) {
                box.text = clean
                return
            }
            if (clean !== input.controller.text(input.field.key))
                input.controller.setTextFrom(input.field.key, clean)
        }
        suffix: QiroText {
            visible: input.suffixText !== ""
            text: input.suffixText
            textStyle: Theme.label
            color: Theme.dark ? CategoryStyle.mutedDark : CategoryStyle.mutedLight
        }
        // The error border over the field's own.
        Rectangle {
            anchors.fill: parent
            visible: input.error
            color: "transparent"
            radius: Theme.input.radius
            border.width: Theme.input.errorBorderWidth
            border.color: CategoryStyle.error
        }
    }
}
