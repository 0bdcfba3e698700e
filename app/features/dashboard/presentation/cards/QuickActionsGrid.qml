import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// Four shortcuts in two columns.
Column {
    id: actions

    required property DashboardScreenState screen
    readonly property real tileWidth: (width - DashboardTheme.tileGap) / 2

    spacing: Theme.space.smd

    SectionHeading { width: parent.width; text: AppTexts.current.dashboardQuickActions }

    Grid {
        columns: 2
        spacing: DashboardTheme.tileGap
        Repeater {
            model: [
                { key: "dashboardActionPos", route: "/pos", glyph: "\uf17e", colour: DashboardTheme.actionPos },
                { key: "dashboardActionInventory", route: "/inventory", glyph: "\ue1a1", colour: DashboardTheme.actionInventory },
                { key: "dashboardActionAnalytics", route: "/analytics", glyph: "\ue4fb", colour: DashboardTheme.actionAnalytics },
                { key: "dashboardActionAsk", route: "/ai-advisor", glyph: "\uea65", colour: DashboardTheme.actionAsk }
            ]
            delegate: QiroPressable {
                id: tile
                required property var modelData
                readonly property color tone: Theme.legible(modelData.colour)
                objectName: "quickAction:" + modelData.route
                property real shown: 0
                width: actions.tileWidth
                height: actions.tileWidth / DashboardTheme.tileAspect
                opacity: shown
                transform: Translate { y: (1 - tile.shown) * Theme.entranceLift / 2 }
                onTapped: actions.screen.open(modelData.route)
                NumberAnimation on shown {
                    from: 0
                    to: 1
                    duration: Motion.scaled(DashboardTheme.tileEntranceMs)
                    easing.type: Easing.OutElastic
                }
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius.box
                    color: Theme.surface
                    border.color: Theme.line
                    border.width: Theme.size.hairline
                    Row {
                        x: Theme.space.smd
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.space.sm
                        Rectangle {
                            width: Theme.size.tileIcon
                            height: Theme.size.tileIcon
                            radius: Theme.radius.box / 2
                            color: Theme.alpha(tile.tone, DashboardTheme.menuTileAlpha)
                            QiroIcon { objectName: "quickActionIcon"; anchors.centerIn: parent; glyph: tile.modelData.glyph; size: Theme.size.smallIcon; color: tile.tone }
                        }
                        QiroText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: AppTexts.current[tile.modelData.key] || ""
                            textStyle: Theme.label
                            font.bold: true
                            color: Theme.textOnSurface
                        }
                    }
                }
            }
        }
    }
}
