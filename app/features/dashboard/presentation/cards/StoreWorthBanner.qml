import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// The store-worth banner: opens the inventory valuation.
QiroPressable {
    id: banner

    required property DashboardScreenState screen
    property real drift: 0

    implicitHeight: box.implicitHeight
    onTapped: banner.screen.open("/inventory/valuation")

    SequentialAnimation on drift {
        running: banner.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: DashboardTheme.bannerDriftMs; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: DashboardTheme.bannerDriftMs; easing.type: Easing.InOutQuad }
    }

    Rectangle {
        id: box
        width: banner.width
        implicitHeight: row.implicitHeight + 2 * Theme.space.md
        radius: DashboardTheme.bannerRadius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: -banner.drift * DashboardTheme.heroDriftShift; color: DashboardTheme.bannerFrom }
            GradientStop { position: 1.0; color: DashboardTheme.bannerTo }
        }
        Row {
            id: row
            x: Theme.space.md
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * Theme.space.md
            spacing: Theme.space.smd
            QiroIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue1a1"; size: Theme.size.icon; color: Theme.white }
            Column {
                width: parent.width - 2 * Theme.size.icon - 2 * parent.spacing
                QiroText {
                    text: AppTexts.current.dashboardStoreWorth
                    textStyle: Theme.label
                    color: Theme.white
                }
                QiroText {
                    width: parent.width
                    text: AppTexts.current.dashboardStoreWorthSubtitle
                    textStyle: Theme.caption
                    color: Theme.white
                    wrapMode: Text.WordWrap
                }
            }
            QiroIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue5cc"; size: Theme.size.icon; color: Theme.white }
        }
    }
}
