import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A list row: full width, padding 16, radius 14, fill navy / white, a 0.5 px
// border, 12 of space below. When first shown it fades in while sliding up
// from 6 % of its height. With `tappable` it is pressable and a tap plays the
// light haptic, then emits `tap`; otherwise it ignores taps.
Item {
    id: root

    default property alias content: inner.data
    property bool tappable: false
    property real entrance: 0

    signal tap()

    implicitWidth: inner.childrenRect.width + 2 * Theme.listItem.padding
    implicitHeight: box.height + Theme.listItem.gapBelow
    Layout.fillWidth: true

    NumberAnimation on entrance {
        from: 0
        to: 1
        duration: Motion.scaled(Theme.listItem.entranceMs)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Motion.easeOut
    }

    QiroPressable {
        width: root.width
        height: box.height
        tapEnabled: root.tappable
        opacity: root.entrance
        transform: Translate { y: (1 - root.entrance) * Theme.listItem.slide * box.height }
        onTapped: {
            Haptics.light()
            root.tap()
        }

        Rectangle {
            id: box
            width: root.width
            height: inner.childrenRect.height + 2 * Theme.listItem.padding
            radius: Theme.listItem.radius
            color: Theme.card.color
            border.width: Theme.listItem.borderWidth
            border.color: Theme.line

            Item {
                id: inner
                anchors.fill: parent
                anchors.margins: Theme.listItem.padding
            }
        }
    }
}
