import QtQuick
import Qiro.Design

// Text in one of Theme's text styles (Theme.heading1 ... Theme.mono(28)).
// Its colour is the style's colour, else the theme's text colour; a `color`
// set on the element wins over both.
//
// The text is shown exactly as it is held: a name, a note or a message
// typed by someone or sent by a server that happens to look like markup
// ("<b>", "&amp;", "<img src=...>") is drawn as those characters and never
// loads anything. A view that shows formatting it built itself from escaped
// text sets `textFormat` on the element.
Text {
    property var textStyle: Theme.bodyMedium

    textFormat: Text.PlainText

    font: textStyle.font
    lineHeightMode: textStyle.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle.lineHeight > 0 ? textStyle.lineHeight : 1.0
    color: Theme.hasColor(textStyle.color) ? textStyle.color : Theme.textColor
}
