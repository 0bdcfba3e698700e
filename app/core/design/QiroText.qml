import QtQuick
import Qiro.Design

// Text in one of Theme's text styles (Theme.heading1 ... Theme.mono(28)).
// Its colour is the style's colour, else the theme's text colour; a `color`
// set on the element wins over both.
Text {
    property var textStyle: Theme.bodyMedium

    font: textStyle.font
    lineHeightMode: textStyle.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle.lineHeight > 0 ? textStyle.lineHeight : 1.0
    color: Theme.hasColor(textStyle.color) ? textStyle.color : Theme.textColor
}
