pragma Singleton
import QtQuick

// Measures, colours and durations of the support screens (the ticket list
// and its new-ticket sheet, the chat, the bug report and the FAQ).
QtObject {
    readonly property real listMaxWidth: 480           // ticket cards, bug report column
    readonly property real faqMaxWidth: 560            // FAQ cards
    readonly property real fabClearance: 96            // room under the last card for the floating button
    readonly property real fabHeight: 52
    readonly property real fabRadius: 16
    readonly property real cardRadius: 14
    readonly property real cardPadding: 14
    readonly property real cardGap: 10
    readonly property real cardBorder: 1
    readonly property real unreadBorder: 1.5
    readonly property real statusIcon: 40              // the circle of a card's status icon
    readonly property real statusGlyph: 22
    readonly property real tintAlpha: 0.12
    readonly property real badgeMin: 20                // the unread count's badge
    readonly property real badgePadding: 6
    readonly property real tagPaddingH: 6
    readonly property real tagPaddingV: 2
    readonly property real tagRadius: 6
    readonly property real messageLines: 5             // the sheet's message field
    readonly property real lineHeight: 22              // one line of a multi-line field

    // The chat.
    readonly property real bubbleMaxRatio: 0.72        // of the window's width
    readonly property real bubbleRadius: 16
    readonly property real bubbleTailRadius: 4         // the lower corner on the sender's side
    readonly property real bubblePaddingH: 14
    readonly property real bubblePaddingV: 10
    readonly property real bubbleGap: 8
    readonly property real bubbleText: 14
    readonly property real bubbleLineHeight: 1.4
    readonly property real bubbleTime: 11
    readonly property real timeAlpha: 0.7              // the time on the user's own bubbles
    readonly property color supportBubbleLight: "#F1F5F9"
    readonly property color supportBubbleDark: "#2A2A45"
    readonly property real sendButton: 42
    readonly property real sendGlyph: 20
    readonly property real sendSpinner: 18
    readonly property real inputMaxLines: 5
    readonly property real inputRadius: 22
    readonly property real titleGap: 2
    readonly property int scrollMs: 250                // to the end of the conversation
    readonly property color failure: "#EF4444"         // the failed send's snack bar
    readonly property color confirmation: "#10B981"    // the sent bug report's snack bar

    // The FAQ.
    readonly property int expandMs: 200
}
