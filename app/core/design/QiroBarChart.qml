import QtQuick
import Qiro.Design

// A bar chart: one bar per entry of `bars` ({value, label, colour}), each
// `barWidth` wide with rounded top corners, on a scale from 0 to `maximum`,
// the entries' labels under their bars. Touching a bar shows its value in a
// tooltip (`valueText`) and reports the bar (`barTapped`). Heights animate.
Item {
    id: chart

    property var bars: []
    property real maximum: 0
    property real barWidth: 8
    property var valueText: function(value) { return String(value) }
    property int animationMs: 150
    property int touched: -1

    signal barTapped(int index)

    readonly property real labelHeight: AnalyticsTheme.chartLabelHeight
    readonly property real plotHeight: height - labelHeight

    Row {
        id: row
        anchors.fill: parent
        Repeater {
            model: chart.bars.length
            delegate: Item {
                id: slot
                required property int index
                readonly property var bar: chart.bars[index]
                width: chart.bars.length > 0 ? row.width / chart.bars.length : 0
                height: row.height

                Rectangle {
                    id: shape
                    objectName: "chartBar" + slot.index
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: chart.plotHeight - height
                    width: Math.min(chart.barWidth, slot.width)
                    height: chart.maximum > 0 ? chart.plotHeight * Math.max(0, slot.bar.value) / chart.maximum : 0
                    radius: AnalyticsTheme.barCorner
                    color: slot.bar.colour
                    Behavior on height { NumberAnimation { duration: Motion.scaled(chart.animationMs) } }
                    // Square bottom corners: only the top is rounded.
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: Math.min(parent.height, AnalyticsTheme.barCorner)
                        color: parent.color
                    }
                }
                QiroText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    height: chart.labelHeight
                    verticalAlignment: Text.AlignBottom
                    text: slot.bar.label
                    textStyle: Theme.caption
                    color: Theme.grey
                }
                MouseArea {
                    objectName: "chartTap" + slot.index
                    anchors.fill: parent
                    onPressed: chart.touched = slot.index
                    onReleased: chart.touched = -1
                    onCanceled: chart.touched = -1
                    onClicked: chart.barTapped(slot.index)
                }
            }
        }
    }

    Rectangle {
        id: tooltip
        visible: chart.touched >= 0 && chart.touched < chart.bars.length
        readonly property real slotWidth: chart.bars.length > 0 ? chart.width / chart.bars.length : 0
        x: Math.max(0, Math.min(chart.width - width, slotWidth * (chart.touched + 0.5) - width / 2))
        y: 0
        width: tipText.implicitWidth + 2 * Theme.space.sm
        height: tipText.implicitHeight + Theme.space.sm
        radius: Theme.radius.track
        color: AnalyticsTheme.tooltipBackground
        QiroText {
            id: tipText
            anchors.centerIn: parent
            text: tooltip.visible ? chart.valueText(chart.bars[chart.touched].value) : ""
            textStyle: Theme.caption
            color: Theme.white
        }
    }
}
