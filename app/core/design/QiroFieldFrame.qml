import QtQuick
import Qiro.Design

// The frame of the theme's input fields, for a bare text field that draws no
// label of its own (a prompt's amount, a short code): fill, radius 14 and the
// border, accent 1.5 px while `focused`. Set as the field's background; the
// field takes `Theme.textColor` for its text.
Rectangle {
    property bool focused: parent ? parent.activeFocus : false
    radius: Theme.input.radius
    color: Theme.input.fill
    border.color: focused ? Theme.input.focusedBorder : Theme.input.border
    border.width: focused ? Theme.input.focusedBorderWidth : Theme.input.borderWidth
}
