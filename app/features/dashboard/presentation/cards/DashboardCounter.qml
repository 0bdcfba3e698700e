import QtQuick
import Qiro.Design

// A figure that counts from 0 to each new value (ease-out) and grows from
// 84 % to full size as it counts; `format` turns the intermediate value into
// its text.
Item {
    id: counter

    required property real value
    property var format: function(v) { return Math.trunc(v).toString() }
    property var textStyle: Theme.bodyMedium
    property color color: Theme.white
    property int alignment: Text.AlignLeft
    property real shown: 0
    readonly property alias text: label.text
    readonly property real progress: value === 0 ? 1 : Math.max(0, Math.min(1, shown / value))

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    // The target is set here, not bound: a binding could still hold the old value.
    onValueChanged: count()
    Component.onCompleted: count()

    function count() {
        run.stop()
        run.to = counter.value
        run.start()
    }

    NumberAnimation {
        id: run
        target: counter
        property: "shown"
        from: 0
        duration: Motion.scaled(DashboardTheme.counterMs)
        easing.type: Easing.OutCubic
    }

    QiroText {
        id: label
        objectName: "counterText"
        width: counter.width
        horizontalAlignment: counter.alignment
        text: counter.format(counter.value === 0 ? 0 : counter.shown)
        textStyle: counter.textStyle
        color: counter.color
        transformOrigin: counter.alignment === Text.AlignLeft ? Item.Left : Item.Center
        scale: DashboardTheme.counterMinScale + (1 - DashboardTheme.counterMinScale) * counter.progress
    }
}
