import QtQuick
import Qiro.Design

// A section label of the swap and trade-in forms: small, bold and grey, in
// capitals through its text style.
QiroText {
    required property string label
    text: label
    textStyle: Theme.swap.sectionLabel
    color: Theme.grey
}
