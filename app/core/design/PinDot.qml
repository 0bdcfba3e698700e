import QtQuick
import Qiro.Design

// One PIN dot: a 20 px circle with a 2 px ring. Filled: fill and ring in the
// accent, or red when `error`. Empty: a ring in the theme's line colour
// (also while `error`). It pops (1 -> 1.4 -> 0.9 -> 1 over 300 ms) when it
// fills and when `error` turns on; emptying does not pop.
Item {
    id: root

    property bool filled: false
    property bool error: false
    readonly property color active: error ? Theme.error : Theme.accent
    property real pop: 1
    // While the pop plays: its elastic tail crosses 1 before it settles.
    readonly property bool popping: popAnimation.running
    // Only changes after the dot is shown pop; a dot built filled does not.
    property bool shown: false

    implicitWidth: Theme.pinDots.size + 2 * Theme.pinDots.margin
    implicitHeight: Theme.pinDots.size

    Component.onCompleted: shown = true
    onFilledChanged: if (shown && filled) popAnimation.restart()
    onErrorChanged: if (shown && error) popAnimation.restart()

    Rectangle {
        objectName: "dot"
        anchors.centerIn: parent
        width: Theme.pinDots.size
        height: Theme.pinDots.size
        radius: width / 2
        scale: root.pop
        color: root.filled ? root.active : "transparent"
        border.width: Theme.pinDots.ring
        border.color: root.filled ? root.active : Theme.pinDots.empty

        Behavior on color {
            ColorAnimation { duration: Motion.scaled(Theme.pinDots.colorMs) }
        }
        Behavior on border.color {
            ColorAnimation { duration: Motion.scaled(Theme.pinDots.colorMs) }
        }
    }

    SequentialAnimation {
        id: popAnimation
        NumberAnimation {
            target: root
            property: "pop"
            from: 1
            to: Theme.pinDots.popPeak
            duration: Motion.scaled(Theme.pinDots.popMs * 0.4)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
        NumberAnimation {
            target: root
            property: "pop"
            to: Theme.pinDots.popDip
            duration: Motion.scaled(Theme.pinDots.popMs * 0.3)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeIn
        }
        NumberAnimation {
            target: root
            property: "pop"
            to: 1
            duration: Motion.scaled(Theme.pinDots.popMs * 0.3)
            easing.type: Easing.OutElastic
            easing.period: 0.4
        }
    }
}
