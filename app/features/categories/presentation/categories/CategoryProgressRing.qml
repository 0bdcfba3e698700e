import QtQuick
import QtQuick.Shapes
import Qiro.Design

// The intake header's ring: the share of required fields done as an arc
// over a faint track, with the category's icon in the middle, or a green
// check once everything required is done.
Item {
    id: ring

    property real completion: 0
    property color tone: CategoryStyle.accent
    property string glyph: ""
    property bool allDone: false
    property real shown: 0
    readonly property color arcColor: allDone ? CategoryStyle.good : tone

    implicitWidth: CategoryStyle.section.ring
    implicitHeight: CategoryStyle.section.ring

    Component.onCompleted: shown = Qt.binding(() => Math.max(0, Math.min(1, ring.completion)))
    Behavior on shown {
        NumberAnimation { duration: Motion.scaled(CategoryStyle.section.ringMs); easing.type: Easing.OutCubic }
    }

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: Theme.alpha(ring.tone, CategoryStyle.section.trackAlpha)
            strokeWidth: CategoryStyle.section.ringStroke
            fillColor: "transparent"
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: (ring.width - CategoryStyle.section.ringStroke) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: ring.shown > 0 ? ring.arcColor : "transparent"
            strokeWidth: CategoryStyle.section.ringStroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: (ring.width - CategoryStyle.section.ringStroke) / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 360 * ring.shown
            }
        }
    }
    QiroIcon {
        objectName: "ringIcon"
        anchors.centerIn: parent
        glyph: ring.glyph
        variant: "outlined"
        size: CategoryStyle.section.ringIcon
        color: ring.tone
        opacity: ring.allDone ? 0 : 1
        scale: ring.allDone ? 0.6 : 1
        Behavior on opacity { NumberAnimation { duration: Motion.scaled(CategoryStyle.section.swapMs) } }
        Behavior on scale { NumberAnimation { duration: Motion.scaled(CategoryStyle.section.swapMs) } }
    }
    QiroIcon {
        objectName: "ringCheck"
        anchors.centerIn: parent
        glyph: "\ue5ca"   // check
        variant: "rounded"
        size: CategoryStyle.section.ringIcon
        color: CategoryStyle.good
        opacity: ring.allDone ? 1 : 0
        scale: ring.allDone ? 1 : 0.6
        Behavior on opacity { NumberAnimation { duration: Motion.scaled(CategoryStyle.section.swapMs) } }
        Behavior on scale { NumberAnimation { duration: Motion.scaled(CategoryStyle.section.swapMs) } }
    }
}
