import QtQuick
import Qiro.Design

// Springy press feedback for anything tappable. While a pointer is down on
// it (and it has a tap or long-press action) it springs towards
// `pressedScale`; on release or cancel it springs back. The scale shown never
// leaves pressedScale..1. Under reduced motion it never scales; taps still
// work. A tap plays the selection haptic first when `haptic` is set.
Item {
    id: root

    property real pressedScale: Theme.pressable.pressedScale
    property bool haptic: false
    property bool tapEnabled: true
    property bool longPressEnabled: false
    property bool secondaryTapEnabled: false
    readonly property bool down: tap.pressed
    readonly property alias spring: spring

    signal tapped()
    signal longPressed()
    signal secondaryTapped()

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    scale: Motion.animate ? spring.scale : 1

    PressSpring {
        id: spring
        pressedScale: root.pressedScale
    }

    // The press is this item's alone (an exclusive grab): a pressable under
    // it, on the page below a sheet or a menu, never gets the same tap. A
    // list around it still takes the press over once it becomes a drag.
    TapHandler {
        id: tap
        enabled: root.enabled && (root.tapEnabled || root.longPressEnabled)
        gesturePolicy: TapHandler.ReleaseWithinBounds
        longPressThreshold: root.longPressEnabled ? 0.5 : 3600
        onPressedChanged: {
            if (!Motion.animate)
                return
            if (pressed)
                spring.press()
            else
                spring.release()
        }
        onTapped: {
            if (!root.tapEnabled)
                return
            if (root.haptic)
                Haptics.selection()
            root.tapped()
        }
        onLongPressed: {
            if (root.longPressEnabled)
                root.longPressed()
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: root.enabled && root.secondaryTapEnabled
        onTapped: root.secondaryTapped()
    }
}
