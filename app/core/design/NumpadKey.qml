import QtQuick
import Qiro.Design

// One digit key of the PIN pad: an 80 px disc with the digit in DM Mono 28.
// It shrinks to 0.92 while pressed; releasing on the key emits `tapped`;
// sliding off it (or losing the gesture) sends nothing. No haptic.
Rectangle {
    id: key

    required property string label

    signal tapped()

    width: Theme.numpad.key
    height: Theme.numpad.key
    radius: width / 2
    color: Theme.numpad.keyFill
    border.width: Theme.numpad.borderWidth
    border.color: Theme.numpad.keyBorder
    scale: tap.pressed ? Theme.numpad.pressedScale : 1

    Behavior on scale {
        NumberAnimation {
            duration: Motion.scaled(Theme.numpad.pressMs)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeInOut
        }
    }

    QiroText {
        anchors.centerIn: parent
        textStyle: Theme.mono(Theme.numpad.digitSize)
        color: Theme.numpad.digit
        text: key.label
    }

    TapHandler {
        id: tap
        onTapped: key.tapped()
    }
}
