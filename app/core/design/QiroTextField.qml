import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design

// The text field: fill, borders (radius 14) and label and hint styles of the
// theme's input fields; the border turns accent 1.5 px while focused. The
// floating `label` sits inside while the field is empty and unfocused and
// moves to the top otherwise. One line (maxLines 1, Enter emits `accepted`)
// or several: the box grows with the text up to `maxLines` lines, then the
// text scrolls inside it. The text is never obscured.
// Tab and Shift+Tab move the keyboard to the next and previous field in the
// order of the page; they never type. What is typed or pasted keeps no tab,
// and a one-line field keeps no line break (FieldEditing): each becomes a
// space, before `textEdited` reports the text. `suffix` takes a trailing control;
// `icon`, a glyph of Icons, is drawn at the start of the box in the hint
// colour, and the text, hint and label start after it (no icon: the box is
// as it was).
// `capitalization` is handed to the platform's input method as it is (it
// never rewrites what is typed). With `autofocus` the field takes the
// keyboard when built and, on a page of a QiroPageStack, again once the page
// has finished entering.
Item {
    id: root

    enum Capitalization { None, Words, Sentences, Characters }

    property alias text: field.text
    property string label: ""
    property string hint: ""
    property int inputMethodHints: Qt.ImhNone
    property int capitalization: QiroTextField.None
    property var textStyle: Theme.restyle(Theme.bodyLarge, { color: Theme.dark ? Theme.white : QiroPalette.ink })
    property int maxLines: 1
    property bool autofocus: false
    property alias suffix: suffixHolder.data
    property string icon: ""
    readonly property alias field: field
    readonly property bool floating: field.activeFocus || field.text.length > 0
    // Where the text, the hint and the label start.
    readonly property real textStart: icon !== "" ? Theme.input.padding + Theme.size.smallIcon + Theme.space.sm
                                                  : Theme.input.padding

    signal textEdited(string text)
    signal accepted()

    function takeFocus() { field.forceActiveFocus() }
    // The input-method hint of a capitalisation: the platform capitalises
    // sentences by default; Qt has no hint of its own for words.
    function capitalizationHints(mode) {
        switch (mode) {
        case QiroTextField.None: return Qt.ImhNoAutoUppercase
        case QiroTextField.Characters: return Qt.ImhUppercaseOnly
        default: return Qt.ImhNone
        }
    }

    // Up to `maxLines` lines of text; beyond, the text scrolls.
    readonly property real linesCap: root.maxLines > 1
                                     ? field.topPadding + field.bottomPadding + root.maxLines * lineMetrics.lineSpacing
                                     : field.implicitHeight
    implicitHeight: Math.max(56, Math.min(field.implicitHeight, linesCap))

    FontMetrics {
        id: lineMetrics
        font: field.font
    }
    implicitWidth: 240

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: Theme.input.radius
        color: Theme.input.fill
        border.color: field.activeFocus ? Theme.input.focusedBorder : Theme.input.border
        border.width: field.activeFocus ? Theme.input.focusedBorderWidth : Theme.input.borderWidth

        Behavior on border.color {
            ColorAnimation { duration: Motion.scaled(Theme.input.decorationMs) }
        }
    }

    QiroIcon {
        id: leadingIcon
        objectName: "fieldIcon"
        visible: root.icon !== ""
        x: Theme.input.padding
        anchors.verticalCenter: parent.verticalCenter
        glyph: root.icon
        variant: "rounded"
        size: Theme.size.smallIcon
        color: Theme.input.hintStyle.color
    }

    QiroText {
        id: labelText
        objectName: "fieldLabel"
        visible: root.label !== ""
        x: root.textStart
        y: root.floating ? 6 : (root.height - height) / 2
        text: root.label
        textStyle: Theme.input.labelStyle
        color: field.activeFocus ? Theme.accent : Theme.input.labelStyle.color
        font.pixelSize: root.floating ? 12 : Theme.input.labelStyle.font.pixelSize

        Behavior on y {
            NumberAnimation { duration: Motion.scaled(Theme.input.decorationMs) }
        }
    }

    Flickable {
        id: scroller
        anchors.left: parent.left
        anchors.right: suffixHolder.left
        anchors.verticalCenter: parent.verticalCenter
        height: Math.min(field.implicitHeight, root.height)
        contentWidth: width
        contentHeight: field.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive

    Basic.TextArea.flickable: Basic.TextArea {
        id: field
        leftPadding: root.textStart
        rightPadding: suffixHolder.width > 0 ? 4 : Theme.input.padding
        topPadding: root.label !== "" ? 22 : Theme.input.paddingV
        bottomPadding: root.label !== "" ? 10 : Theme.input.paddingV
        font: root.textStyle.font
        color: Theme.hasColor(root.textStyle.color) ? root.textStyle.color : Theme.textColor
        placeholderText: root.label === "" || root.floating ? root.hint : ""
        placeholderTextColor: Theme.input.hintStyle.color
        wrapMode: root.maxLines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
        inputMethodHints: root.inputMethodHints | root.capitalizationHints(root.capitalization)
                          | (root.maxLines > 1 ? Qt.ImhMultiLine : Qt.ImhNone)
        selectByMouse: true
        background: null
        focus: root.autofocus
        Component.onCompleted: if (root.autofocus) forceActiveFocus()

        Keys.onReturnPressed: (event) => {
            if (root.maxLines > 1) {
                event.accepted = false
                return
            }
            root.accepted()
        }
        Keys.onEnterPressed: (event) => {
            if (root.maxLines > 1) {
                event.accepted = false
                return
            }
            root.accepted()
        }
    }
    }

    FieldEditing {
        target: field
        multiLine: root.maxLines > 1
        onEdited: (text) => root.textEdited(text)
    }

    Item {
        id: suffixHolder
        anchors.right: parent.right
        anchors.rightMargin: children.length > 0 ? 8 : 0
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
