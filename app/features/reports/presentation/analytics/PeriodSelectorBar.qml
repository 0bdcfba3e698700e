import QtQuick
import Qiro.Design

// The period selector: previous, the label (a calendar icon, or a spinner
// while the period loads) that opens the picker, and next (inert on the
// current period).
Rectangle {
    id: bar

    property string label
    property bool loading: false
    property bool nextEnabled: false
    signal previous()
    signal next()
    signal pick()

    height: AnalyticsTheme.selectorHeight
    radius: AnalyticsTheme.selectorRadius
    color: Theme.surface
    border.color: Theme.line
    border.width: Theme.size.hairline

    QiroPressable {
        id: previousButton
        objectName: "periodPrevious"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: AnalyticsTheme.selectorButton
        height: AnalyticsTheme.selectorButton
        onTapped: bar.previous()
        QiroIcon { anchors.centerIn: parent; glyph: String.fromCodePoint(0xE5CB); size: Theme.size.icon; color: Theme.textColor }
    }
    QiroPressable {
        objectName: "periodLabel"
        anchors.centerIn: parent
        width: labelRow.implicitWidth + 2 * Theme.space.sm
        height: AnalyticsTheme.selectorButton
        onTapped: bar.pick()
        Row {
            id: labelRow
            anchors.centerIn: parent
            spacing: Theme.space.sm
            QiroIcon {
                visible: !bar.loading
                anchors.verticalCenter: parent.verticalCenter
                glyph: String.fromCodePoint(0xE935)
                size: Theme.size.tinyIcon
                color: Theme.textColor
            }
            QiroLoading {
                visible: bar.loading
                anchors.verticalCenter: parent.verticalCenter
                size: AnalyticsTheme.spinner
            }
            QiroText {
                objectName: "periodText"
                anchors.verticalCenter: parent.verticalCenter
                text: bar.label
                textStyle: Theme.label
            }
        }
    }
    QiroPressable {
        objectName: "periodNext"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: AnalyticsTheme.selectorButton
        height: AnalyticsTheme.selectorButton
        tapEnabled: bar.nextEnabled
        opacity: bar.nextEnabled ? 1 : 0.35
        onTapped: bar.next()
        QiroIcon { anchors.centerIn: parent; glyph: String.fromCodePoint(0xE5CC); size: Theme.size.icon; color: Theme.textColor }
    }
}
