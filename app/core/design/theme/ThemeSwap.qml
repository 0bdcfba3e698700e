import QtQuick
import Qiro.Design

// ---- Swap and trade-in screens ------------------------------------------------
// Theme.swap: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real maxWidth: 640         // the screens' column on wide windows
    readonly property real stepGap: 8            // between the step indicator's segments
    readonly property real stepBar: 3
    readonly property real stepRadius: 2
    readonly property real stepIdleAlpha: 0.6
    readonly property color stepIdle: QiroPalette.lightLine
    readonly property int stepBarChange: 260
    readonly property int stepLabelChange: 240
    readonly property real imeiButton: 52        // the scan and check buttons' height
    readonly property real boxRadius: 10         // the manual-check box
    readonly property real noticeRadius: 12
    readonly property real blockedRadius: 14
    readonly property real settlementRadius: 18
    readonly property real tintAlpha: 0.1
    readonly property real noticeAlpha: 0.08
    readonly property real borderAlpha: 0.35
    readonly property real noticeBorderAlpha: 0.3
    readonly property real verdictAlpha: 0.07
    readonly property real verdictAlphaDark: 0.14
    readonly property real selectedAlpha: 0.06
    readonly property real selectedAlphaDark: 0.14
    readonly property real selectedBorder: 1.5
    readonly property real selectedBorderAlpha: 0.7
    readonly property real gradientFrom: 0.1
    readonly property real gradientTo: 0.03
    readonly property real gradientFromDark: 0.22
    readonly property real gradientToDark: 0.07
    readonly property real emptyIconAlpha: 0.5
    readonly property real emptyIcon: 44
    readonly property real cardGap: 10
    readonly property real sectionGap: 18
    readonly property real fieldGap: 16
    readonly property real verdictSlide: 0.06
    readonly property real cardSlide: 0.08
    readonly property real cardPressedScale: 0.97
    readonly property int verdictFade: 240
    readonly property int verdictSlideIn: 280
    readonly property int cardFade: 220
    readonly property int cardSlideIn: 260
    readonly property int cardChange: 220
    readonly property int countUp: 560
    readonly property var sectionLabel: Theme.capitals(Theme.style(Theme.fontBody, 11, Font.Bold, 1.4, 1))
    readonly property var stepLabel: Theme.style(Theme.fontBody, 11, Font.Bold, 1.3)
    readonly property var stepLabelIdle: Theme.style(Theme.fontBody, 11, Font.Medium, 1.3)
    readonly property var imeiText: Theme.style(Theme.fontBody, 16, Font.DemiBold, 1.3, 1.4)
    readonly property var verdictTitle: Theme.style(Theme.fontBody, 13.5, Font.Bold, 1.3)
    readonly property var reasonLine: Theme.style(Theme.fontBody, 11, Font.Normal, 1.4)
    readonly property var amount: Theme.currency(30)
}
