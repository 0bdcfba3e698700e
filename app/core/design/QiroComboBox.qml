import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design

// A drop-down drawn as the form's text inputs, in either theme: the input's
// fill and border (the focused border while it has the focus), the body
// text, and its list in the theme's surface and text colours. `hint` shows
// while nothing is chosen. The choices, like the chosen one, are shown as
// plain text (QiroComboOption): a product name is drawn as it is held.
Basic.ComboBox {
    id: root

    property string hint: ""

    implicitHeight: Theme.size.control
    displayText: currentIndex < 0 ? hint : currentText
    palette.dark: Theme.grey
    palette.window: Theme.surface
    palette.base: Theme.surface
    palette.text: Theme.textColor
    palette.buttonText: Theme.textColor
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.white
    background: Rectangle {
        radius: Theme.input.radius
        color: Theme.input.fill
        border.width: root.activeFocus ? Theme.input.focusedBorderWidth : Theme.input.borderWidth
        border.color: root.activeFocus ? Theme.input.focusedBorder : Theme.input.border
    }
    delegate: QiroComboOption { combo: root }
    contentItem: QiroText {
        leftPadding: Theme.input.padding
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: root.displayText
        textStyle: Theme.bodyLarge
        color: root.currentIndex < 0 ? Theme.input.hintStyle.color : Theme.textColor
    }
}
