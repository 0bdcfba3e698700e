pragma Singleton
import QtQuick

// Measures, colours and durations of the inventory list, the market prices
// and the store worth screens.
QtObject {
    // Page
    readonly property real maxWidth: 900          // the list's column on wide windows
    readonly property real appBarHeight: 56
    readonly property real barButton: 40
    readonly property real sideMargin: 16
    readonly property real cardGap: 8
    readonly property real bottomRoom: 96          // under the last card, for the floating buttons

    // Tabs
    readonly property real tabHeight: 40
    readonly property real tabIndicator: 2
    readonly property real tabPaddingH: 14

    // Header badges
    readonly property real badgePaddingH: 8
    readonly property real badgePaddingV: 2
    readonly property real badgeRadius: 8
    readonly property real badgeFillAlpha: 0.15

    // Product card
    readonly property real cardPadding: 12
    readonly property real cardRadius: 14
    readonly property real picture: 48
    readonly property real pictureRadius: 12
    readonly property real pictureTintAlpha: 0.12
    readonly property real tagGap: 6
    readonly property real deletedOpacity: 0.6
    readonly property real entrySlide: 0.06       // of the card's height
    readonly property int entryMs: 280
    readonly property real pressedScale: 0.97
    readonly property var priceText: Theme.currency(15)
    readonly property var profitText: Theme.style(Theme.fontBody, 11, Font.Medium, 0)
    readonly property var smallTag: Theme.style(Theme.fontBody, 11, Font.Medium, 0)

    // Floating buttons
    readonly property color voiceButton: "#D97706"
    readonly property real fabSize: 56
    readonly property real fabHeight: 48
    readonly property real fabRadius: 16
    readonly property real fabGap: 12
    readonly property real fabMargin: 16

    // Menus
    readonly property real menuWidth: 260
    readonly property real menuRow: 44
    readonly property real menuRadius: 12

    // Market prices
    readonly property real metricGap: 8
    readonly property real metricRadius: 10
    readonly property real metricFillAlpha: 0.1
    readonly property var metricValue: Theme.currency(14)

    // Store worth
    readonly property color heroStart: Theme.palette().deepBlue
    readonly property color heroEnd: Theme.palette().accent
    readonly property real heroRadius: 20
    readonly property real heroPadding: 20
    readonly property var heroAmount: Theme.currency(30, Theme.palette().white)
    readonly property var heroSmall: Theme.currency(15, Theme.palette().white)
    readonly property real tileRadius: 14
    readonly property real tileFillAlpha: 0.1
    readonly property var tileNumber: Theme.style(Theme.fontHeading, 24, Font.Bold, 0)
    readonly property real badge: 40
    readonly property real badgeCornerRadius: 10
    readonly property real retryWidth: 120
}
