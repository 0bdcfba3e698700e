import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// Today's best sellers (wide windows only).
Column {
    id: section

    // An amount in the store's currency. The code is read here so that every
    // binding calling this follows a change of currency.
    function money(amount) {
        return StoreBloc.currencyCode === "" ? "" : StoreBloc.money(Math.trunc(amount))
    }

    required property DashboardScreenState screen

    spacing: Theme.space.smd

    SectionHeading {
        width: parent.width
        text: AppTexts.current.dashboardTopProducts
        link: true
        onLinkTapped: section.screen.open("/analytics")
    }

    Rectangle {
        visible: section.screen.topProductRows.length === 0
        width: parent.width
        height: visible ? none.implicitHeight + 2 * Theme.space.md : 0
        radius: Theme.card.radius
        color: Theme.surface
        border.color: Theme.line
        QiroText {
            id: none
            anchors.centerIn: parent
            text: AppTexts.current.dashboardNoTransactions
            textStyle: Theme.bodySmall
            color: Theme.grey
        }
    }

    Repeater {
        model: section.screen.topProductRows
        delegate: Rectangle {
            id: row
            required property var modelData
            objectName: "topProductRow"
            property real shown: 0
            width: section.width
            height: Theme.size.sheetRow
            radius: Theme.card.radius
            color: Theme.surface
            border.color: Theme.line
            opacity: shown
            NumberAnimation on shown { from: 0; to: 1; duration: Motion.scaled(DashboardTheme.rowEntranceMs) }
            Row {
                x: Theme.space.md
                width: parent.width - 2 * Theme.space.md
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space.smd
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: DashboardTheme.rankTile
                    height: DashboardTheme.rankTile
                    radius: Theme.radius.box / 2
                    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, DashboardTheme.menuTileAlpha)
                    QiroText { anchors.centerIn: parent; text: row.modelData.rank; textStyle: Theme.caption; color: Theme.accent }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - DashboardTheme.rankTile - revenue.implicitWidth - 2 * parent.spacing
                    QiroText {
                        width: parent.width
                        text: row.modelData.name
                        textStyle: Theme.label
                        color: Theme.textOnSurface
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    QiroText {
                        text: row.modelData.quantity + AppTexts.current.dashboardSoldSuffix
                        textStyle: Theme.caption
                        color: Theme.grey
                    }
                }
                QiroText {
                    id: revenue
                    anchors.verticalCenter: parent.verticalCenter
                    text: section.money(row.modelData.revenue)
                    textStyle: Theme.label
                    color: DashboardTheme.revenueColour
                }
            }
        }
    }
}
