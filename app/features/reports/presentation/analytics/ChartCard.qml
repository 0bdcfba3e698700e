import QtQuick
import Qiro.Design

// A chart in its card: the bars, or the empty text when every bar is 0.
Rectangle {
    id: card

    property var bars: []
    property real maximum: 0
    property real barWidth: AnalyticsTheme.hourBar
    property bool empty: true
    property string emptyText
    property var valueText: function(value) { return String(value) }
    signal barTapped(int index)

    height: AnalyticsTheme.chartHeight
    radius: AnalyticsTheme.tileRadius
    color: Theme.surface
    border.color: Theme.line
    border.width: Theme.size.hairline

    QiroText {
        objectName: "chartEmpty"
        visible: card.empty
        anchors.centerIn: parent
        text: card.emptyText
        textStyle: Theme.bodySmall
        color: Theme.grey
    }
    QiroBarChart {
        visible: !card.empty
        anchors.fill: parent
        anchors.margins: AnalyticsTheme.chartPadding
        bars: card.bars
        maximum: card.maximum
        barWidth: card.barWidth
        valueText: card.valueText
        animationMs: AnalyticsTheme.chartMs
        onBarTapped: (index) => card.barTapped(index)
    }
}
