import QtQuick
import Qiro.Design

// Shakes its content sideways once (0, −10, +10, −10, +10, 0 px over
// 500 ms, eased in and out) each time `shake` turns from false to true,
// then emits `complete`. A shake cut short by the view going away emits
// nothing.
Item {
    id: root

    default property alias content: body.data
    property bool shake: false
    property real progress: 0
    readonly property real offset: Motion.shakeOffset(progress, Theme.shake.offset)

    signal complete()

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    onShakeChanged: if (shake) run.restart()

    Item {
        id: body
        anchors.fill: parent
        transform: Translate { x: root.offset }
    }

    NumberAnimation {
        id: run
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: Motion.scaled(Theme.shake.durationMs)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Motion.easeInOut
        onFinished: {
            root.progress = 0
            root.complete()
        }
    }
}
