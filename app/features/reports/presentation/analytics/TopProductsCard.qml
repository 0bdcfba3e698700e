import QtQuick
import Qiro.Design

// The best products, every entry in list order: rank, name, quantity and
// revenue; ", " when the list is empty.
Rectangle {
    id: card

    property string title
    property var rows: []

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
        spacing: Theme.space.sm
        QiroText { text: card.title; textStyle: Theme.heading4 }
        QiroText {
            visible: card.rows.length === 0
            text: ", "
            textStyle: Theme.bodySmall
            color: Theme.grey
        }
        Repeater {
            model: card.rows
            delegate: Item {
                id: entry
                required property var modelData
                objectName: "topProduct" + entry.modelData.rank
                width: column.width
                height: AnalyticsTheme.rankBadge + Theme.space.xs
                Rectangle {
                    id: badge
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: AnalyticsTheme.rankBadge
                    height: AnalyticsTheme.rankBadge
                    radius: AnalyticsTheme.rankRadius
                    color: Theme.raised
                    QiroText { anchors.centerIn: parent; text: entry.modelData.rank; textStyle: Theme.labelSmall }
                }
                QiroText {
                    anchors.left: badge.right
                    anchors.leftMargin: Theme.space.sm
                    anchors.right: quantity.left
                    anchors.rightMargin: Theme.space.sm
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.name
                    textStyle: Theme.bodyMedium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                QiroText {
                    id: quantity
                    anchors.right: revenue.left
                    anchors.rightMargin: Theme.space.smd
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.quantity
                    textStyle: Theme.bodySmall
                    color: Theme.grey
                }
                QiroText {
                    id: revenue
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.revenue
                    textStyle: Theme.label
                    color: AnalyticsTheme.productRevenue
                }
            }
        }
    }
}
