import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One text field of the add-product form with its message under it. The
// field shows `value` whenever it changes elsewhere; typing reports the text
// through `edited` (digits only, every other character dropped, when
// `digitsOnly`). `suffixText` trails the field (the currency symbol).
ColumnLayout {
    id: root

    property string value: ""
    property string label: ""
    property string hint: ""
    property string error: ""
    property bool digitsOnly: false
    property string suffixText: ""
    property int capitalization: QiroTextField.None
    readonly property alias input: input
    // A control after the suffix (the category's picker button).
    property alias trailing: trailingHolder.data

    signal edited(string text)

    spacing: Theme.space.xs
    Layout.fillWidth: true

    onValueChanged: if (input.text !== value) input.text = value
    Component.onCompleted: input.text = value

    QiroTextField {
        id: input
        objectName: root.objectName + "Input"
        Layout.fillWidth: true
        label: root.label
        hint: root.hint
        capitalization: root.capitalization
        inputMethodHints: root.digitsOnly ? Qt.ImhDigitsOnly : Qt.ImhNone
        onTextEdited: (typed) => {
            const kept = root.digitsOnly ? typed.replace(/[^0-9]/g, "") : typed
            if (kept !== typed) input.text = kept
            root.edited(kept)
        }
        suffix: Row {
            spacing: Theme.space.xs
            QiroText {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.suffixText !== ""
                text: root.suffixText
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            Item {
                id: trailingHolder
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: childrenRect.height
            }
        }
    }
    QiroText {
        objectName: root.objectName + "Error"
        visible: root.error !== ""
        Layout.fillWidth: true
        Layout.leftMargin: Theme.addProduct.fieldErrorIndent
        wrapMode: Text.WordWrap
        text: root.error
        textStyle: Theme.bodySmall
        color: Theme.error
    }
}
