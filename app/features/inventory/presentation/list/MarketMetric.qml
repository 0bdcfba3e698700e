import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One figure of a market reference: a label over an amount, tinted.
Rectangle {
    id: metric
    required property string label
    required property string value
    required property color tint

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * Theme.space.sm
    radius: InventoryTheme.metricRadius
    color: Theme.alpha(tint, InventoryTheme.metricFillAlpha)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.space.sm
        spacing: Theme.space.xxs
        QiroText { text: metric.label; textStyle: Theme.caption; color: metric.tint }
        QiroText {
            Layout.fillWidth: true
            text: metric.value
            textStyle: InventoryTheme.metricValue
            elide: Text.ElideRight
        }
    }
}
