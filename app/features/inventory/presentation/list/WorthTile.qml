import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One of the store worth's three stock tiles: a large number over a caption.
Rectangle {
    id: tile
    required property string number
    required property string caption
    required property color tint

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * Theme.space.md
    radius: InventoryTheme.tileRadius
    color: Theme.alpha(tint, InventoryTheme.tileFillAlpha)

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        spacing: Theme.space.xxs
        QiroText { Layout.alignment: Qt.AlignHCenter; text: tile.number; textStyle: InventoryTheme.tileNumber; color: tile.tint }
        QiroText { Layout.alignment: Qt.AlignHCenter; text: tile.caption; textStyle: Theme.caption; color: tile.tint }
    }
}
