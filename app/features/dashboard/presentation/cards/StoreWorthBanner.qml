import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// The store-worth banner: opens the inventory valuation.
QiroPressable {
    id: banner

    required property DashboardScreenState screen

    implicitHeight: box.implicitHeight
    onTapped: banner.screen.open("/inventory/valuation")

    // The gradient's slow drift: stepped a few times a second, and only while
    // the banner is on screen in an exposed window.
    DriftPhase {
        id: drift
        objectName: "bannerDrift"
        width: banner.width
        height: box.height
        period: DashboardTheme.bannerDriftMs
    }

    Rectangle {
        id: box
        width: banner.width
        implicitHeight: row.implicitHeight + 2 * Theme.space.md
        radius: DashboardTheme.bannerRadius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: -drift.value * DashboardTheme.heroDriftShift; color: DashboardTheme.bannerFrom }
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
