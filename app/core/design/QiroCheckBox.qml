import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design

// A check box drawn in the theme's colours: the box in the input fill with a
// grey border, its mark and label in the text colour, the keyboard focus in
// accent; legible on the light and on the dark surfaces alike.
Basic.CheckBox {
    palette.base: Theme.input.fill
    palette.light: Theme.raised
    palette.mid: Theme.grey
    palette.text: Theme.textColor
    palette.windowText: Theme.textOnSurface
    palette.highlight: Theme.accent
}
