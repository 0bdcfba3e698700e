import QtQuick
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Reports

// The store's reports in three tabs (Daily, Monthly, Yearly): figure tiles,
// a chart per tab, the best products and the day's money by payment method.
// The placeholder shows while the figures load; a notice says when they
// were computed on this device. Every rule is the state's.
Item {
    id: screen
    objectName: "analyticsScreen"

    property var texts: AppTexts.current
    readonly property alias analyticsState: analytics
    // Bumped on every change of the figures: the money card queries again.
    property int rebuilds: 0

    AnalyticsScreenState {
        id: analytics
        objectName: "analyticsState"
        dark: Theme.dark
        onChanged: screen.rebuilds++
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    RowLayout {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.pos.appBarHeight
        anchors.leftMargin: Theme.space.sm
        spacing: Theme.space.sm
        QiroBackButton {
            objectName: "analyticsBack"
            canGoBack: Router.canPopPage()
            visible: canGoBack
            onPressed: Router.popPage()
        }
        QiroText {
            Layout.fillWidth: true
            text: screen.texts.reportsTitle
            textStyle: Theme.heading3
        }
    }

    Row {
        id: tabBar
        anchors { left: parent.left; right: parent.right; top: appBar.bottom }
        height: AnalyticsTheme.tabBarHeight
        Repeater {
            model: [screen.texts.reportsTabDaily, screen.texts.reportsTabMonthly, screen.texts.reportsTabYearly]
            delegate: QiroPressable {
                id: tab
                required property int index
                required property string modelData
                objectName: "analyticsTab" + index
                width: tabBar.width / 3
                height: tabBar.height
                haptic: true
                onTapped: analytics.currentTab = tab.index
                QiroText {
                    anchors.centerIn: parent
                    text: tab.modelData
                    textStyle: Theme.label
                    color: analytics.currentTab === tab.index ? Theme.accent : Theme.grey
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: AnalyticsTheme.tabIndicator
                    visible: analytics.currentTab === tab.index
                    color: Theme.accent
                }
            }
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: tabBar.bottom; bottom: parent.bottom }

        // The placeholder also stands in until the first tab is built.
        readonly property bool showing: !analytics.loading && dailyTab.status === Loader.Ready

        AnalyticsShimmer {
            objectName: "analyticsShimmer"
            anchors.fill: parent
            visible: !body.showing
        }

        Rectangle {
            id: notice
            objectName: "analyticsLocalNotice"
            visible: body.showing && analytics.localData
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: visible ? noticeText.implicitHeight + 2 * AnalyticsTheme.noticePadding : 0
            color: AnalyticsTheme.noticeBand
            Row {
                anchors.fill: parent
                anchors.margins: AnalyticsTheme.noticePadding
                spacing: Theme.space.sm
                QiroIcon { glyph: String.fromCodePoint(0xE627); size: Theme.size.tinyIcon; color: AnalyticsTheme.noticeText }
                QiroText {
                    id: noticeText
                    width: parent.width - Theme.size.tinyIcon - Theme.space.sm
                    text: screen.texts.reportsLocalNotice
                    textStyle: Theme.bodySmall
                    color: AnalyticsTheme.noticeText
                    wrapMode: Text.WordWrap
                }
            }
        }

        StackLayout {
            id: tabs
            visible: body.showing
            anchors { left: parent.left; right: parent.right; top: notice.bottom; bottom: parent.bottom }
            currentIndex: analytics.currentTab

            // The first tab is built between frames after the page shows (the
            // placeholder stands in until it is ready), the others when first
            // chosen; each is kept from then on.
            // Daily
            Loader {
                id: dailyTab
                asynchronous: true
                sourceComponent: Flickable {
                    id: dailyFlick
                    objectName: "analyticsDaily"
                    contentHeight: daily.implicitHeight + 2 * AnalyticsTheme.pageSide
                    clip: true
                    ColumnLayout {
                        id: daily
                        x: AnalyticsTheme.pageSide
                        y: AnalyticsTheme.pageSide
                        width: dailyFlick.width - 2 * AnalyticsTheme.pageSide
                        spacing: AnalyticsTheme.blockGap
                        PeriodSelectorBar {
                            objectName: "daySelector"
                            Layout.fillWidth: true
                            label: analytics.dayLabel
                            loading: analytics.dayLoading
                            nextEnabled: analytics.nextDayEnabled
                            onPrevious: analytics.previousDay()
                            onNext: analytics.nextDay()
                            onPick: dayPicker.open()
                        }
                        RowLayout {
                            spacing: AnalyticsTheme.blockGap
                            KpiTile { objectName: "dailyRevenueTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsTotalRevenue; value: analytics.dailyRevenue; valueColour: analytics.revenueColour }
                            KpiTile { objectName: "dailyProfitTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsTotalProfit; value: analytics.dailyProfit; valueColour: analytics.profitColour }
                        }
                        RowLayout {
                            spacing: AnalyticsTheme.blockGap
                            KpiTile { objectName: "dailyTransactionsTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsTransactions; value: analytics.dailyTransactions; valueColour: analytics.transactionsColour }
                            KpiTile { objectName: "dailyExpensesTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsTotalExpenses; value: analytics.dailyExpenses; valueColour: analytics.expensesColour }
                        }
                        KpiTile {
                            objectName: "dailyRefundsTile"
                            Layout.fillWidth: true
                            visible: analytics.refundsVisible
                            label: screen.texts.reportsRefunds
                            value: analytics.refundsValue
                            valueColour: analytics.refundsColour
                            secondLine: analytics.refundCount
                        }
                        MoneyByMethodCard {
                            objectName: "moneyByMethodCard"
                            Layout.fillWidth: true
                            storeId: analytics.storeId
                            start: analytics.dayStart
                            end: analytics.dayEnd
                            rebuild: screen.rebuilds
                        }
                        ChartCard {
                            objectName: "hourlyChart"
                            Layout.fillWidth: true
                            bars: analytics.hourlyBars
                            maximum: analytics.hourlyMaximum
                            barWidth: AnalyticsTheme.hourBar
                            empty: analytics.hourlyEmpty
                            emptyText: screen.texts.reportsNoHourlyData
                            valueText: (value) => analytics.money(value)
                        }
                        TopProductsCard {
                            objectName: "dailyTopProducts"
                            Layout.fillWidth: true
                            title: screen.texts.reportsTopProducts
                            rows: analytics.dailyTopRows
                        }
                    }
                }
            }

            // Monthly
            Loader {
                property bool chosen: false
                active: chosen || tabs.currentIndex === 1
                onLoaded: chosen = true
                sourceComponent: Flickable {
                    id: monthlyFlick
                    objectName: "analyticsMonthly"
                    contentHeight: monthly.implicitHeight + 2 * AnalyticsTheme.pageSide
                    clip: true
                    ColumnLayout {
                        id: monthly
                        x: AnalyticsTheme.pageSide
                        y: AnalyticsTheme.pageSide
                        width: monthlyFlick.width - 2 * AnalyticsTheme.pageSide
                        spacing: AnalyticsTheme.blockGap
                        PeriodSelectorBar {
                            objectName: "monthSelector"
                            Layout.fillWidth: true
                            label: analytics.monthLabel
                            loading: analytics.monthLoading
                            nextEnabled: analytics.nextMonthEnabled
                            onPrevious: analytics.previousMonth()
                            onNext: analytics.nextMonth()
                            onPick: monthPicker.open()
                        }
                        RowLayout {
                            spacing: AnalyticsTheme.blockGap
                            KpiTile { objectName: "monthlyRevenueTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsTotalRevenue; value: analytics.monthlyRevenue; valueColour: analytics.revenueColour }
                            KpiTile { objectName: "monthlyProfitTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsTotalProfit; value: analytics.monthlyProfit; valueColour: analytics.profitColour }
                        }
                        RowLayout {
                            spacing: AnalyticsTheme.blockGap
                            KpiTile { objectName: "monthlyExpensesTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsTotalExpenses; value: analytics.monthlyExpenses; valueColour: analytics.expensesColour }
                            KpiTile { objectName: "monthlyNetTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsNetProfit; value: analytics.monthlyNetProfit; valueColour: analytics.monthlyNetColour }
                        }
                        ChartCard {
                            objectName: "dailyChart"
                            Layout.fillWidth: true
                            bars: analytics.dailyBars
                            maximum: analytics.dailyMaximum
                            barWidth: AnalyticsTheme.dayBar
                            empty: analytics.dailyEmpty
                            emptyText: screen.texts.reportsNoDailyData
                            valueText: (value) => analytics.money(value)
                            onBarTapped: (index) => analytics.tapDailyBar(index)
                        }
                        TopProductsCard {
                            objectName: "monthlyTopProducts"
                            Layout.fillWidth: true
                            title: screen.texts.reportsTopProducts
                            rows: analytics.monthlyTopRows
                        }
                    }
                }
            }

            // Yearly
            Loader {
                property bool chosen: false
                active: chosen || tabs.currentIndex === 2
                onLoaded: chosen = true
                sourceComponent: Flickable {
                    id: yearlyFlick
                    objectName: "analyticsYearly"
                    contentHeight: yearly.implicitHeight + 2 * AnalyticsTheme.pageSide
                    clip: true
                    ColumnLayout {
                        id: yearly
                        x: AnalyticsTheme.pageSide
                        y: AnalyticsTheme.pageSide
                        width: yearlyFlick.width - 2 * AnalyticsTheme.pageSide
                        spacing: AnalyticsTheme.blockGap
                        RowLayout {
                            spacing: AnalyticsTheme.blockGap
                            KpiTile { objectName: "yearlyRevenueTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsTotalRevenue; value: analytics.yearlyRevenue; valueColour: analytics.revenueColour }
                            KpiTile { objectName: "yearlyProfitTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsTotalProfit; value: analytics.yearlyProfit; valueColour: analytics.profitColour }
                        }
                        RowLayout {
                            spacing: AnalyticsTheme.blockGap
                            KpiTile { objectName: "yearlyExpensesTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsTotalExpenses; value: analytics.yearlyExpenses; valueColour: analytics.expensesColour }
                            KpiTile { objectName: "yearlyNetTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsNetProfit; value: analytics.yearlyNetProfit; valueColour: analytics.yearlyNetColour }
                        }
                        RowLayout {
                            spacing: AnalyticsTheme.blockGap
                            KpiTile { objectName: "yoyTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; label: screen.texts.reportsYoyGrowth; value: analytics.yoyValue; valueColour: analytics.yoyColour }
                            Item { Layout.fillWidth: true; Layout.preferredWidth: 1 }
                        }
                        ChartCard {
                            objectName: "monthlyChart"
                            Layout.fillWidth: true
                            bars: analytics.monthlyBars
                            maximum: analytics.monthlyMaximum
                            barWidth: AnalyticsTheme.monthBar
                            empty: analytics.yearlyEmpty
                            emptyText: screen.texts.reportsNoYearlyData
                            valueText: (value) => analytics.money(value)
                            onBarTapped: (index) => analytics.tapMonthlyBar(index)
                        }
                    }
                }
            }
        }
    }

    QiroDatePicker {
        id: dayPicker
        objectName: "analyticsDayPicker"
        firstDate: analytics.pickerFirst
        lastDate: analytics.pickerLast
        initialDate: analytics.shownDay
        cancelText: screen.texts.reportsPickerCancel
        okText: screen.texts.reportsPickerOk
        dayLocale: Qt.locale(analytics.localeName)
        onPicked: (year, month, day) => analytics.pickDay(year, month, day)
    }
    // Months: opens on the years; the day picked chooses its month.
    QiroDatePicker {
        id: monthPicker
        objectName: "analyticsMonthPicker"
        startInYears: true
        firstDate: analytics.pickerFirst
        lastDate: analytics.pickerLast
        initialDate: analytics.shownMonth
        cancelText: screen.texts.reportsPickerCancel
        okText: screen.texts.reportsPickerOk
        dayLocale: Qt.locale(analytics.localeName)
        onPicked: (year, month, day) => analytics.pickMonth(year, month)
    }
}
