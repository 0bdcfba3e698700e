import QtQuick
import Qiro.Design
import Qiro.Dashboard

// The dashboard's cards over the window's background, as the dashboard
// screen shows them beside the sidebar.
Rectangle {
    required property DashboardScreenState screen

    color: Theme.scaffold

    DashboardBody {
        anchors.fill: parent
        screen: parent.screen
        wide: width >= DashboardTheme.breakpoint
    }
}
