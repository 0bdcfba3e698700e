pragma Singleton
import QtQuick

// Measures and colours of the AI advisor's chat.
QtObject {
    readonly property real pageSide: 16
    readonly property real bubbleShare: 0.82
    readonly property real bubblePadding: 14
    readonly property real bubbleRadius: 16
    readonly property real bubbleCorner: 4
    readonly property real messageGap: 10
    readonly property real titleMark: 28
    readonly property real titleMarkRadius: 8
    readonly property real heroIcon: 56
    readonly property real inputMaxLines: 4
    readonly property real sendButton: 44
    readonly property real quoteBar: 3
    readonly property real quoteIndent: 10
    // Between an answer's paragraphs: the blank line that separates them
    // where they were written.
    readonly property real blockGap: Theme.bodyMedium.lineHeight
    readonly property int scrollMs: 220
    readonly property real disabledOpacity: 0.5
    readonly property real chipTintAlpha: 0.08

    readonly property color advisorLight: "#F3F4F6"
    readonly property color advisorDark: "#2A3344"
    readonly property color codeTintLight: "#E5E7EB"
    readonly property color codeTintDark: "#3B4557"
}
