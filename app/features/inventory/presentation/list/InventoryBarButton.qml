import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design

// A round icon button of the inventory screens' app bars, with a tooltip,
// which gives way while the menu the button opened is shown (`menuShown`).
QiroPressable {
    id: button
    property string glyph
    property string tip: ""
    property bool menuShown: false
    signal clicked()

    implicitWidth: InventoryTheme.barButton
    implicitHeight: implicitWidth
    onTapped: if (enabled) clicked()

    QiroIcon {
        anchors.centerIn: parent
        glyph: button.glyph
        size: Theme.size.icon
        color: button.enabled ? Theme.textColor : Theme.lightGrey
    }
    Basic.ToolTip.visible: tip !== "" && hovered.hovered && !menuShown
    Basic.ToolTip.text: tip
    HoverHandler { id: hovered }
}
