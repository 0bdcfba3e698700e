import QtQuick
import Qiro.Design

// A minus or plus button of the quantity sheet: a 48 px circle. Enabled:
// accent at 10 % with an accent icon; disabled: no fill, a grey icon and no
// reaction. A tap plays the light haptic, then emits `activated`.
QiroPressable {
    id: root

    required property string glyph
    property bool active: true

    signal activated()

    tapEnabled: active
    onTapped: {
        Haptics.light()
        root.activated()
    }

    Rectangle {
        width: Theme.quantitySheet.stepButton
        height: Theme.quantitySheet.stepButton
        radius: width / 2
        color: root.active ? Theme.alpha(Theme.accent, Theme.quantitySheet.stepFillAlpha) : "transparent"

        Behavior on color {
            ColorAnimation { duration: Motion.scaled(Theme.quantitySheet.stepFillMs) }
        }

        QiroIcon {
            anchors.centerIn: parent
            glyph: root.glyph
            variant: "rounded"
            size: Theme.quantitySheet.stepIcon
            color: root.active ? Theme.accent : Theme.lightGrey
        }
    }
}
