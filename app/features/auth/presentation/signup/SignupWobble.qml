import QtQuick
import Qiro.Design

// Brings `target` in: it fades in over 200 ms and wobbles for 280 ms, a
// rotation around its centre of at most 5 degrees, 8 times a second. Ends
// upright; under reduced motion it simply appears.
Item {
    id: root

    property Item target: null
    property real progress: 1

    function restart() {
        if (!target)
            return
        fade.restart()
        wobble.restart()
    }

    Binding {
        target: root.target
        property: "rotation"
        value: root.progress > 0 && root.progress < 1
               ? 5 * Math.sin(2 * Math.PI * 8 * 0.28 * root.progress) : 0
    }

    NumberAnimation {
        id: fade
        target: root.target
        property: "opacity"
        from: 0
        to: 1
        duration: Motion.scaled(Theme.duration.fade)
    }
    NumberAnimation {
        id: wobble
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: Motion.scaled(Theme.duration.entrance)
    }
}
