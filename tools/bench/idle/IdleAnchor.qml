import QtQuick
import Qiro.Design
import Qiro.Dashboard

// The anchor: only the revenue card, as wide as in the dashboard's wide
// layout, over the same background.
Rectangle {
    required property DashboardScreenState screen

    color: Theme.scaffold

    RevenueHeroCard {
        x: DashboardTheme.pageSide
        y: DashboardTheme.pageTop
        width: (parent.width - 2 * DashboardTheme.pageSide - DashboardTheme.columnGap) * DashboardTheme.wideShare
        screen: parent.screen
    }
}
