import QtQuick
import Qiro.Design
import Qiro.Bloc

// One row of a More list: the entry's icon in a tile tinted with its colour,
// the label and a grey chevron, in a card that shrinks while pressed.
QiroPressable {
    id: row

    required property var entry
    readonly property color tone: Theme.legible(entry.colour)
    property bool entrance: true
    property real shown: entrance ? 0 : 1

    objectName: "moreRow_" + entry.route
    width: parent ? parent.width : implicitWidth
    implicitHeight: card.implicitHeight
    opacity: shown
    transform: Translate { y: (1 - row.shown) * Theme.entranceLift }

    NumberAnimation on shown {
        running: row.entrance
        from: 0
        to: 1
        duration: Motion.scaled(DashboardTheme.rowEntranceMs)
    }

    Rectangle {
        id: card
        width: row.width
        implicitHeight: content.implicitHeight + 2 * Theme.space.smd
        radius: DashboardTheme.menuRadius
        color: Theme.surface
        border.color: Theme.line
        border.width: Theme.size.hairline

        Row {
            id: content
            x: Theme.space.md
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * Theme.space.md
            spacing: Theme.space.row

            Rectangle {
                width: DashboardTheme.menuTile
                height: DashboardTheme.menuTile
                radius: Theme.radius.box
                color: Theme.alpha(row.tone, DashboardTheme.menuTileAlpha)
                QiroIcon {
                    objectName: "moreIcon"
                    anchors.centerIn: parent
                    glyph: row.entry.glyph
                    size: DashboardTheme.menuIcon
                    color: row.tone
                }
            }
            QiroText {
                objectName: "moreLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - DashboardTheme.menuTile - Theme.size.icon - 2 * content.spacing
                text: AppTexts.current[row.entry.labelKey] || ""
                textStyle: Theme.label
                color: Theme.textOnSurface
                elide: Text.ElideRight
            }
            QiroIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue5cc"
                size: Theme.size.icon
                color: Theme.grey
            }
        }
    }
}
