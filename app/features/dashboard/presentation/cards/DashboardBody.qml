import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// The dashboard's first tab: the loading skeleton, the error panel with
// Retry, or the cards. Narrow: one column of six blocks entering once per
// run. Wide: two rows of a 3/5 and a 2/5 column, centred, at most 1600 px.
// The layout not shown is built between frames once the page has been drawn,
// and both are kept from then on; the wide one is also built between frames
// while the skeleton shows.
Item {
    id: body

    required property DashboardScreenState screen
    property bool wide: false

    // The layout shown: "" while the page has no width yet (none is built
    // for a width of 0), then "wide" or "narrow". The dashboard screen gives
    // it from its own width in a single binding: a window-sized page gets
    // its width after it is built, its items are resized before its `wide`
    // follows, and a layout chosen from both would for that moment be the
    // narrow one, built at once and dropped again.
    property string layout: width <= 0 ? "" : wide ? "wide" : "narrow"

    // The cards show once the figures are in (the skeleton or the error
    // panel until then).
    readonly property bool cardsShown: !body.screen.loading && !body.screen.failed

    WhenDrawn { id: later }

    DashboardShimmer {
        objectName: "dashboardLoading"
        anchors.fill: parent
        visible: body.screen.loading
    }

    QiroEmptyState {
        objectName: "dashboardError"
        anchors.centerIn: parent
        width: Math.min(parent.width, Theme.size.content)
        visible: body.screen.failed
        icon: Icons.warning
        title: AppTexts.current.dashboardErrorTitle
        message: body.screen.errorText
        actionLabel: AppTexts.current.dashboardRetry
        action: function() { body.screen.retry() }
    }

    Flickable {
        id: scroller
        objectName: "dashboardCards"
        anchors.fill: parent
        visible: body.cardsShown
        contentWidth: width
        contentHeight: (body.wide ? wideLayout.height : narrowLayout.height)
                       + DashboardTheme.pageTop + DashboardTheme.pageBottom
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        readonly property real columnWidth: Math.min(width, DashboardTheme.maxContentWidth) - 2 * DashboardTheme.pageSide

        // ---- narrow -------------------------------------------------------
        Loader {
            id: narrowLayout
            active: body.layout === "narrow" || later.drawn
            // Hidden, it is built between frames; shown, at once.
            asynchronous: body.layout !== "narrow"
            visible: !body.wide
            sourceComponent: Component {
                StaggerGroup {
                    id: stagger
                    visible: !body.wide
                    groupId: "dashboard"
                    itemCount: 6
                    x: DashboardTheme.pageSide
                    y: DashboardTheme.pageTop
                    width: scroller.columnWidth

                    Column {
                        id: narrowContent
                        width: parent.width
                        StaggeredEntrance {
                            group: stagger; index: 0; width: parent.width
                            RevenueHeroCard { width: parent.width; screen: body.screen }
                        }
                        Item { width: Theme.size.hairline; height: DashboardTheme.blockGap }
                        StaggeredEntrance {
                            group: stagger; index: 1; width: parent.width
                            DebtCards { width: parent.width; screen: body.screen; horizontal: true }
                        }
                        Item { width: Theme.size.hairline; height: DashboardTheme.blockGap }
                        StaggeredEntrance {
                            group: stagger; index: 2; width: parent.width
                            StoreWorthBanner { width: parent.width; screen: body.screen }
                        }
                        Item { width: Theme.size.hairline; height: DashboardTheme.bannerGap }
                        StaggeredEntrance {
                            group: stagger; index: 3; width: parent.width
                            QuickActionsGrid { width: parent.width; screen: body.screen }
                        }
                        Item { width: Theme.size.hairline; height: DashboardTheme.sectionGap }
                        StaggeredEntrance {
                            group: stagger; index: 4; width: parent.width
                            WeekChart { width: parent.width; screen: body.screen; wide: false }
                        }
                        Item { width: Theme.size.hairline; height: DashboardTheme.sectionGap }
                        StaggeredEntrance {
                            group: stagger; index: 5; width: parent.width
                            LowStockSection { width: parent.width; screen: body.screen }
                        }
                    }
                }
            }
        }

        // ---- wide ---------------------------------------------------------
        Loader {
            id: wideLayout
            active: body.layout === "wide" || later.drawn
            // Built between frames while the skeleton stands in for the cards
            // (unlike the narrow one it has no staggered entrance to start
            // with the page); at once, or finished at once, when they show.
            asynchronous: body.layout !== "wide" || !body.cardsShown
            visible: body.wide
            sourceComponent: Component {
                Column {
                    id: wideContent
                    visible: body.wide
                    x: (scroller.width - width) / 2
                    y: DashboardTheme.pageTop
                    width: scroller.columnWidth
                    spacing: DashboardTheme.columnGap

                    readonly property real leftWidth: (width - DashboardTheme.columnGap) * DashboardTheme.wideShare
                    readonly property real rightWidth: width - DashboardTheme.columnGap - leftWidth

                    Row {
                        spacing: DashboardTheme.columnGap
                        RevenueHeroCard { width: wideContent.leftWidth; screen: body.screen }
                        DebtCards { width: wideContent.rightWidth; screen: body.screen; horizontal: false }
                    }
                    Row {
                        spacing: DashboardTheme.columnGap
                        Column {
                            width: wideContent.leftWidth
                            spacing: DashboardTheme.columnGap
                            WeekChart { width: parent.width; screen: body.screen; wide: true }
                            TopProductsSection { objectName: "topProducts"; width: parent.width; screen: body.screen }
                        }
                        Column {
                            width: wideContent.rightWidth
                            spacing: DashboardTheme.columnGap
                            StoreWorthBanner { width: parent.width; screen: body.screen }
                            QuickActionsGrid { width: parent.width; screen: body.screen }
                            LowStockSection { width: parent.width; screen: body.screen }
                        }
                    }
                }
            }
        }
    }
}
