import QtQuick
import Qiro.Design

// An upper-case grey label above a group of settings rows.
QiroText {
    required property string label
    width: parent ? parent.width : implicitWidth
    topPadding: Theme.space.md
    bottomPadding: Theme.space.sm
    text: label
    textStyle: Theme.capitals(Theme.labelSmall, { letterSpacing: 1 })
    color: Theme.grey
}
