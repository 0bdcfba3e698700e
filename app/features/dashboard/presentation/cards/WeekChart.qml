import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// This week's revenue, Monday to Sunday, today's bar in the accent colour;
// "No sales data this week" when every day is 0.
Column {
    id: chart

    required property DashboardScreenState screen
    property bool wide: false
    readonly property var dayLetters: ["M", "T", "W", "T", "F", "S", "S"]

    spacing: Theme.space.smd

    SectionHeading {
        width: parent.width
        text: AppTexts.current.dashboardThisWeek
        trailing: chart.screen.weekLabel
    }

    Rectangle {
        width: parent.width
        height: chart.wide ? DashboardTheme.chartWide : DashboardTheme.chartNarrow
        radius: Theme.card.radius
        color: Theme.surface
        border.color: Theme.line
        border.width: Theme.size.hairline

        QiroText {
            objectName: "weekEmpty"
            visible: chart.screen.weekEmpty
            anchors.centerIn: parent
            text: AppTexts.current.dashboardNoSalesThisWeek
            textStyle: Theme.bodySmall
            color: Theme.grey
        }

        Item {
            id: plot
            visible: !chart.screen.weekEmpty
            anchors.fill: parent
            anchors.margins: Theme.space.md
            readonly property real barArea: height - DashboardTheme.dayLetter - Theme.space.sm

            Repeater {
                model: 3
                delegate: Rectangle {
                    required property int index
                    width: plot.width
                    height: Theme.size.hairline
                    y: plot.barArea * index / 3
                    color: Theme.dark ? Qt.rgba(1, 1, 1, DashboardTheme.gridAlpha) : Qt.rgba(0, 0, 0, DashboardTheme.gridAlpha)
                }
            }
            Row {
                anchors.fill: parent
                Repeater {
                    model: 7
                    delegate: Item {
                        id: day
                        required property int index
                        readonly property bool today: index === chart.screen.todaySlot
                        readonly property real value: chart.screen.weekValues.length === 7 ? chart.screen.weekValues[index] : 0
                        width: plot.width / 7
                        height: plot.height
                        Rectangle {
                            objectName: "weekBar" + day.index
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: letter.top
                            anchors.bottomMargin: Theme.space.sm
                            width: chart.wide ? DashboardTheme.barWide : DashboardTheme.barNarrow
                            height: chart.screen.chartMaximum > 0 ? plot.barArea * day.value / chart.screen.chartMaximum : 0
                            radius: DashboardTheme.barRadius
                            color: day.today ? Theme.accent
                                             : Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, DashboardTheme.otherBarAlpha)
                            Behavior on height { NumberAnimation { duration: Motion.scaled(DashboardTheme.chartMs) } }
                        }
                        QiroText {
                            id: letter
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: chart.dayLetters[day.index]
                            font.pixelSize: DashboardTheme.dayLetter
                            font.bold: day.today
                            color: day.today ? Theme.accent : Theme.grey
                        }
                    }
                }
            }
        }
    }
}
