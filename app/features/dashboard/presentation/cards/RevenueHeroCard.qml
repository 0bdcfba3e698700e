import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// Today's revenue, large and counting up, over profit, the number of sales
// and the health score; a tap opens the analytics.
QiroPressable {
    id: hero

    // An amount in the store's currency. The code is read here so that every
    // binding calling this follows a change of currency.
    function money(amount, exceeded) {
        return StoreBloc.currencyCode === "" ? "" : hero.screen.sumText(amount, exceeded)
    }

    required property DashboardScreenState screen

    implicitHeight: card.implicitHeight
    onTapped: hero.screen.open("/analytics")

    // The gradient's slow drift: stepped a few times a second, and only while
    // the card is on screen in an exposed window.
    DriftPhase {
        id: drift
        objectName: "heroDrift"
        width: hero.width
        height: card.height
        period: DashboardTheme.heroDriftMs
    }

    Rectangle {
        id: card
        width: hero.width
        implicitHeight: column.implicitHeight + 2 * DashboardTheme.heroPadding
        radius: DashboardTheme.heroRadius
        gradient: Gradient {
            GradientStop { position: -drift.value * DashboardTheme.heroDriftShift; color: DashboardTheme.heroTop }
            GradientStop { position: 1.0; color: DashboardTheme.heroBottom }
        }

        Column {
            id: column
            x: DashboardTheme.heroPadding
            y: DashboardTheme.heroPadding
            width: parent.width - 2 * DashboardTheme.heroPadding
            spacing: Theme.space.smd

            Row {
                spacing: Theme.space.sm
                QiroIcon { glyph: "\ue8e5"; size: Theme.size.smallIcon; color: Theme.white }
                QiroText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppTexts.current.dashboardTodayRevenue
                    textStyle: Theme.capitals(Theme.caption)
                    color: Theme.white
                }
                QiroIcon { glyph: "\ue5cc"; size: Theme.size.smallIcon; color: Theme.white }
            }
            DashboardCounter {
                objectName: "heroRevenue"
                width: parent.width
                value: hero.screen.todayRevenue
                format: function(v) { return hero.money(v, hero.screen.todayRevenueExceeded) }
                textStyle: Theme.currency(DashboardTheme.bigFigure)
                color: Theme.white
            }
            Rectangle { width: parent.width; height: Theme.size.hairline; color: DashboardTheme.heroRule }
            Row {
                width: parent.width
                Repeater {
                    model: [
                        { key: "dashboardProfit", value: hero.screen.todayProfit, money: true,
                          exceeded: hero.screen.todayProfitExceeded,
                          colour: DashboardTheme.profitColour, suffix: "" },
                        { key: "dashboardTxns", value: hero.screen.todaySalesCount, money: false,
                          colour: DashboardTheme.txnsColour, suffix: "" },
                        { key: "dashboardHealth", value: hero.screen.healthScore, money: false,
                          colour: hero.screen.healthColour, suffix: "/100" }
                    ]
                    delegate: Column {
                        id: kpi
                        required property var modelData
                        required property int index
                        objectName: "heroKpi" + index
                        width: column.width / 3
                        spacing: Theme.space.xs
                        QiroText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: AppTexts.current[kpi.modelData.key] || ""
                            textStyle: Theme.capitals(Theme.caption)
                            color: Theme.lightGrey
                        }
                        DashboardCounter {
                            width: parent.width
                            alignment: Text.AlignHCenter
                            value: kpi.modelData.value
                            format: kpi.modelData.money ? function(v) { return hero.money(v, kpi.modelData.exceeded) }
                                                        : function(v) { return Math.trunc(v) + kpi.modelData.suffix }
                            textStyle: Theme.currency(DashboardTheme.smallFigure)
                            color: kpi.modelData.colour
                        }
                    }
                }
            }
        }
    }
}
