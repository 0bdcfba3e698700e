import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One entry of the image box's sheet: an icon and a label, in `tint` when
// given (the removal is red).
QiroPressable {
    id: row

    property string text
    property string glyph
    property color tint: Theme.textColor

    implicitHeight: Theme.size.sheetRow
    implicitWidth: content.implicitWidth

    Item {
        width: row.width
        height: Theme.size.sheetRow
        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: Theme.space.md
            anchors.rightMargin: Theme.space.md
            spacing: Theme.space.row
            QiroIcon {
                glyph: row.glyph
                size: Theme.size.icon
                color: row.tint
            }
            QiroText {
                Layout.fillWidth: true
                text: row.text
                textStyle: Theme.bodyLarge
                color: row.tint
                elide: Text.ElideRight
            }
        }
    }
}
