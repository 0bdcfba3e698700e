import QtQuick
import Qiro.Design

// A figure tile: the label, the value in its colour (chosen by the state,
// dark theme included), and an optional second line.
Rectangle {
    id: tile

    property string label
    property string value
    property color valueColour: Theme.textColor
    property string secondLine: ""

    implicitHeight: column.implicitHeight + 2 * AnalyticsTheme.tilePadding
    radius: AnalyticsTheme.tileRadius
    color: Theme.surface
    border.color: Theme.line
    border.width: Theme.size.hairline

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: AnalyticsTheme.tilePadding
        spacing: Theme.space.xs
        QiroText {
            width: parent.width
            text: tile.label
            textStyle: Theme.bodySmall
            color: Theme.grey
            elide: Text.ElideRight
        }
        QiroText {
            objectName: tile.objectName + "Value"
            width: parent.width
            text: tile.value
            textStyle: Theme.heading4
            color: tile.valueColour
            elide: Text.ElideRight
        }
        QiroText {
            visible: tile.secondLine.length > 0
            width: parent.width
            text: tile.secondLine
            textStyle: Theme.caption
            color: Theme.grey
        }
    }
}
