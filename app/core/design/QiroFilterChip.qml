import QtQuick
import Qiro.Design

// A filter chip: a pill (radius 20, padding 16 × 8) filled with
// `selectedColor` (accent by default) when selected, else the raised fill.
// Its label is white and heavy when selected, grey otherwise. A tap plays the
// light haptic, then emits `tap`.
QiroPressable {
    id: root

    required property string label
    property bool selected: false
    property color selectedColor: Theme.accent

    signal tap()

    onTapped: {
        Haptics.light()
        root.tap()
    }

    Rectangle {
        implicitWidth: text.implicitWidth + 2 * Theme.filterChip.paddingH
        implicitHeight: text.implicitHeight + 2 * Theme.filterChip.paddingV
        width: implicitWidth
        height: implicitHeight
        radius: Theme.filterChip.radius
        color: root.selected ? root.selectedColor : Theme.filterChip.fill

        Behavior on color {
            ColorAnimation {
                duration: Motion.scaled(Theme.filterChip.fillMs)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }

        QiroText {
            id: text
            anchors.centerIn: parent
            text: root.label
            textStyle: Theme.restyle(Theme.labelSmall, {
                letterSpacing: Theme.filterChip.letterSpacing,
                weight: root.selected ? Font.Bold : Font.Medium,
                color: root.selected ? Theme.white : Theme.filterChip.text
            })
        }
    }
}
