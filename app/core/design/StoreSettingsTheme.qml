pragma Singleton
import QtQuick

// Measures, colours and durations of the store settings screen and the
// assistant listing card of the owner hub.
QtObject {
    readonly property real columnMaxWidth: 480     // the centred column on wide windows
    readonly property real columnTop: 12
    readonly property real columnBottom: 24
    readonly property real columnSide: 16          // sides on narrow windows
    readonly property real blockGap: 12            // between the screen's blocks
    readonly property real rowGap: 10              // between the store card's rows
    readonly property real cardPadding: 16
    readonly property real cardRadius: 16
    readonly property real tileIcon: 22
    readonly property real smallRing: 20           // the progress ring of a saving tile
    readonly property real labelMaxLength: 8       // the tax label's characters
    readonly property real dialogMaxWidth: 420
    readonly property real inviteCodeSize: 18
    readonly property real badge: 40               // the listing card's store badge
    readonly property real badgeRadius: 10
    readonly property real listedTintAlpha: 0.06   // the listed card's faint green
    readonly property real listedBorderAlpha: 0.45
    readonly property real badgeTintAlpha: 0.15
    readonly property color listedGreen: "#10B981"
    readonly property int statusFadeMs: 220        // the listing status line's cross-fade
    readonly property int cardColourMs: 240        // the card's background and border
    readonly property int cardEntranceFadeMs: 240
    readonly property int cardEntranceSlideMs: 280
    readonly property real cardEntranceSlide: 0.05 // of the card's height
}
