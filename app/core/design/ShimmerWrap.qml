import QtQuick
import Qiro.Design

// The area of one skeleton: every ShimmerBox inside (blocks and the cards
// holding them) takes the theme's moving shimmer gradient, which sweeps from
// left to right once every 1.2 s. Content that does not fit is cut off.
ShimmerField {
    id: field

    clip: true
    baseColor: Theme.shimmer.base
    highlightColor: Theme.shimmer.highlight

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: field.period
        loops: Animation.Infinite
        running: field.visible
    }
}
