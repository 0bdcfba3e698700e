import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The thin bar at the top of the sign-up steps: `step` of `total` filled in
// the accent on a rounded 4 px track. When the screen first shows it, the
// bar fades in and grows from its left edge (280 ms) while its value runs
// from 0 to step / total (400 ms, ease-out). A page that stays alive under
// the next step keeps its value: coming back shows it without a new run.
Item {
    id: root

    property int step: 1
    property int total: 7
    property real value: 0
    property real grow: 0

    Layout.fillWidth: true
    implicitHeight: Theme.size.bar
    implicitWidth: 200
    opacity: grow

    NumberAnimation on value {
        from: 0
        to: root.step / root.total
        duration: Motion.scaled(400)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Motion.easeOut
    }
    NumberAnimation on grow {
        from: 0
        to: 1
        duration: Motion.scaled(Theme.duration.entrance)
    }

    transform: Scale { origin.x: 0; xScale: root.grow }

    Rectangle {
        objectName: "progressTrack"
        anchors.fill: parent
        radius: Theme.radius.track
        color: Theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
    }
    Rectangle {
        objectName: "progressFill"
        width: parent.width * root.value
        height: parent.height
        radius: Theme.radius.track
        color: Theme.accent
    }
}
