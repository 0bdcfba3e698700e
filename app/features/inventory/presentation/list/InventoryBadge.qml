import QtQuick
import Qiro.Design

// A small count badge of the inventory header: `label` in `tint` on a pill
// of `tint` at low alpha.
Item {
    id: badge
    required property string label
    required property color tint

    implicitWidth: text.implicitWidth + 2 * InventoryTheme.badgePaddingH
    implicitHeight: text.implicitHeight + 2 * InventoryTheme.badgePaddingV

    Rectangle {
        anchors.fill: parent
        radius: InventoryTheme.badgeRadius
        color: Theme.alpha(badge.tint, InventoryTheme.badgeFillAlpha)
    }
    QiroText {
        id: text
        anchors.centerIn: parent
        text: badge.label
        textStyle: Theme.labelSmall
        color: badge.tint
    }
}
