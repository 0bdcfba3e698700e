import QtQuick
import Qiro.Design

// A section label of the swap and trade-in forms: upper case, small, bold
// and grey.
QiroText {
    required property string label
    text: label.toUpperCase()
    textStyle: Theme.swap.sectionLabel
    color: Theme.grey
}
