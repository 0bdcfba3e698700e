import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design

// A round icon button of the point of sale's bars and rows.
QiroPressable {
    id: button
    property string glyph
    property string tip: ""
    property color color: Theme.textColor
    signal clicked()

    implicitWidth: Theme.pos.iconButton
    implicitHeight: implicitWidth
    haptic: false
    onTapped: clicked()

    QiroIcon {
        anchors.centerIn: parent
        glyph: button.glyph
        size: Theme.size.icon
        color: button.enabled ? button.color : Theme.lightGrey
    }
    Basic.ToolTip.visible: tip !== "" && hovered.hovered
    Basic.ToolTip.text: tip
    HoverHandler { id: hovered }
}
