import QtQuick
import Qiro.Design

// ---- Stock advice: stale stock, what's in stock, valuation card ----------
// Theme.stockAdvice: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real maxWidth: 640        // the screens' column on wide windows
    readonly property real cardGap: 12
    readonly property real variantGap: 10
    readonly property real factorGap: 6
    readonly property real factorDot: 5
    readonly property real conditionDot: 8
    readonly property real confidenceIcon: 14
    readonly property real tintAlpha: 0.1
    readonly property real tintAlphaDark: 0.18
    readonly property real borderAlpha: 0.35
    readonly property real factorSlide: 12      // a factor row's start, right of its place
    readonly property int countUp: 520          // amounts counting up from 0
    readonly property int cardFade: 240
    readonly property int cardSlide: 280
    readonly property int expand: 260
    readonly property int chevronTurn: 240
    readonly property int factorFade: 220
    readonly property int factorSlideIn: 240
    readonly property int sheetFade: 220
    readonly property int sheetSlide: 260
    readonly property color sheetDark: QiroPalette.navy
    readonly property color whatsApp: QiroPalette.success
    readonly property var amount: Theme.currency(30)
    readonly property var bigAmount: Theme.currency(28)
    readonly property var percent: Theme.style(Theme.fontBody, 12, Font.Bold, 0)
}
