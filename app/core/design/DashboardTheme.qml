pragma Singleton
import QtQuick

// Measures, colours and durations of the owner dashboard, its cards, the
// More pages and the salesperson home.
QtObject {
    // Layout
    readonly property real breakpoint: 900        // narrow below, wide from here
    readonly property real maxContentWidth: 1600
    readonly property real pageSide: 24
    readonly property real pageTop: 16
    readonly property real pageBottom: 32
    readonly property real columnGap: 16
    readonly property real blockGap: 12
    readonly property real sectionGap: 24
    readonly property real bannerGap: 20
    readonly property real wideShare: 3 / 5
    readonly property real barHeight: 64
    readonly property real railWidth: 88
    readonly property real divider: 1

    // App bar
    readonly property real appBarHeight: 56
    readonly property real barButton: 36
    readonly property real barButtonRadius: 10
    readonly property real dot: 8
    readonly property color dotColor: Theme.palette().error
    readonly property color barButtonDark: Theme.palette().darkRaised
    readonly property color barButtonLight: Theme.palette().lightSubtle
    readonly property real titleIcon: 20

    // Hero card
    readonly property color heroTop: "#1C3050"
    readonly property color heroBottom: "#0B1829"
    readonly property real heroRadius: 20
    readonly property real heroPadding: 20
    readonly property int heroDriftMs: 3500
    readonly property color profitColour: "#7DD3FC"
    readonly property color txnsColour: "#86EFAC"
    readonly property real bigFigure: 34
    readonly property real smallFigure: 18
    readonly property int counterMs: 900
    readonly property real counterMinScale: 0.84
    readonly property color heroRule: Theme.alpha(Theme.palette().white, 0.12)
    readonly property real heroDriftShift: 0.2

    // Debt cards
    readonly property color creditColour: Theme.palette().error
    readonly property color changeColour: Theme.palette().warning
    readonly property real debtRadius: 14
    readonly property real debtBorderOwed: 1
    readonly property real debtBorderNone: 0.8
    readonly property real debtAlphaOwed: 0.35
    readonly property real debtAlphaNone: 0.2

    // Store-worth banner
    readonly property color bannerFrom: Theme.alpha(Theme.palette().deepBlue, 0.85)
    readonly property color bannerTo: Theme.alpha(Theme.palette().accent, 0.75)
    readonly property int bannerDriftMs: 4000
    readonly property real bannerRadius: 16

    // Quick actions
    readonly property color actionPos: Theme.palette().accent
    readonly property color actionInventory: Theme.palette().deepBlue
    readonly property color actionAnalytics: Theme.palette().success
    readonly property color actionAsk: "#8B5CF6"
    readonly property real tileAspect: 2.4
    readonly property real tileGap: 10
    readonly property int tileEntranceMs: 280

    // Week chart
    readonly property real chartWide: 200
    readonly property real chartNarrow: 140
    readonly property real barWide: 46
    readonly property real barNarrow: 20
    readonly property real barRadius: 6
    readonly property real otherBarAlpha: 0.28
    readonly property real gridAlpha: 0.06
    readonly property real dayLetter: 11
    readonly property int chartMs: 600

    // Lists
    readonly property color revenueColour: Theme.palette().success
    readonly property color outColour: Theme.palette().error
    readonly property color lowColour: Theme.palette().warning
    readonly property real rowBorderAlpha: 0.3
    readonly property int rowEntranceMs: 250
    readonly property real headingSpacing: 1.2
    readonly property real rankTile: 28

    // Menus
    readonly property real menuTile: 44
    readonly property real menuIcon: 22
    readonly property real menuTileAlpha: 0.12
    readonly property real menuGap: 8
    readonly property real menuRadius: 14
    readonly property int pressMs: 100

    // Store picker
    readonly property real handleWidth: 40
    readonly property real handleHeight: 4
    readonly property real pickerIcon: 28
    readonly property real spinner: 20
    readonly property real dimmed: 0.4
    readonly property int dimMs: 200
}
