pragma Singleton
import QtQuick

// Measures, colours and durations of the change-IOU screens (issue, pending
// list, redeem).
QtObject {
    readonly property int viewCrossFadeMs: 300         // form and success view of the issue screen
    readonly property int totalCrossFadeMs: 200        // the total owed when it changes
    readonly property int closeScaleMs: 400            // the issued code and the settled check scaling in
    readonly property real columnMaxWidth: 520         // the centred column on wide windows
    readonly property real cardGap: 10                 // between two IOU cards
    readonly property real amountBoxAlpha: 0.08        // accent tint behind the amount box
    readonly property real issuedCodeSize: 56          // the code on the success view
    readonly property real totalSize: 32               // the total owed
    readonly property real redeemAmountSize: 36        // the found IOU's amount
    readonly property real codeBoxSize: 64             // one box of the redeem code
    readonly property real codeBoxDigit: 28
    readonly property real codeBoxFocusedBorder: 2     // double width while focused
    readonly property real codeBoxBorder: 1
    readonly property real settledCheck: 64
    readonly property real swipeThreshold: 0.4         // of the card's width, to settle
    readonly property color swipePanel: "#10B981"
    readonly property color settledGrey: "#9CA3AF"
    readonly property color settledFill: "#1F2937"     // the disabled "Settled" button's dark fill
}
