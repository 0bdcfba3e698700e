import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// The first five low-stock products, or the healthy-stock card.
Column {
    id: section

    required property DashboardScreenState screen

    spacing: Theme.space.smd

    SectionHeading {
        width: parent.width
        text: AppTexts.current.dashboardLowStock
        link: true
        onLinkTapped: section.screen.open("/inventory")
    }

    Rectangle {
        objectName: "stockHealthy"
        visible: section.screen.lowStockRows.length === 0
        width: parent.width
        height: visible ? healthy.implicitHeight + 2 * Theme.space.md : 0
        radius: Theme.card.radius
        color: Theme.surface
        border.color: Theme.line
        Row {
            id: healthy
            x: Theme.space.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space.smd
            StockIndicator { status: StockIndicator.Healthy; width: Theme.size.icon; height: Theme.size.icon }
            QiroText {
                anchors.verticalCenter: parent.verticalCenter
                text: AppTexts.current.dashboardStockHealthy
                textStyle: Theme.label
                color: Theme.success
            }
        }
    }

    Repeater {
        model: section.screen.lowStockRows
        delegate: Rectangle {
            id: row
            required property var modelData
            objectName: "lowStockRow"
            readonly property color tone: modelData.out ? DashboardTheme.outColour : DashboardTheme.lowColour
            property real shown: 0
            width: section.width
            height: Theme.size.sheetRow
            radius: Theme.card.radius
            color: Theme.surface
            border.color: Qt.rgba(tone.r, tone.g, tone.b, DashboardTheme.rowBorderAlpha)
            opacity: shown
            NumberAnimation on shown { from: 0; to: 1; duration: Motion.scaled(DashboardTheme.rowEntranceMs) }
            Row {
                x: Theme.space.md
                width: parent.width - 2 * Theme.space.md
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space.smd
                StockIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    status: row.modelData.out ? StockIndicator.Out : StockIndicator.Low
                    width: Theme.size.icon
                    height: Theme.size.icon
                }
                QiroText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - Theme.size.icon - status.implicitWidth - 2 * parent.spacing
                    text: row.modelData.name
                    textStyle: Theme.label
                    color: Theme.textOnSurface
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                QiroText {
                    id: status
                    objectName: "lowStockStatus"
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.out ? AppTexts.current.dashboardOutOfStock
                                            : row.modelData.quantity + AppTexts.current.dashboardLeftSuffix
                    textStyle: Theme.caption
                    color: row.tone
                }
            }
        }
    }
}
