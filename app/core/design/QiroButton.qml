import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The primary button: 56 high, radius 14, filled in `color` (accent by
// default) or outlined with a 1.5 px border. While `isLoading` it shows three
// dots and ignores taps; a button that is not `enabled` ignores taps too.
// Neither looks any different from an enabled one, unless the caller sets
// `dimmed`: the button then reads as unavailable (a neutral fill or border
// and muted text, in either theme). A tap plays the medium haptic, then
// emits `pressed`. As wide as its layout gives it.
Item {
    id: root

    required property string label
    property color color: Theme.accent
    property color textColor: Theme.white
    property string icon: ""          // a glyph of Icons, drawn rounded
    property bool isLoading: false
    property bool isOutlined: false
    property bool dimmed: false
    readonly property bool tappable: enabled && !isLoading
    readonly property color shownColor: dimmed ? (isOutlined ? Theme.qiroButton.dimmedText : Theme.qiroButton.dimmedFill) : color
    readonly property color foreground: dimmed ? Theme.qiroButton.dimmedText : isOutlined ? color : textColor

    signal pressed()

    implicitHeight: Theme.qiroButton.height
    implicitWidth: content.implicitWidth + 2 * Theme.filledButton.paddingH
    Layout.fillWidth: true

    Rectangle {
        id: body
        objectName: "buttonBody"
        anchors.fill: parent
        radius: Theme.qiroButton.radius
        color: root.isOutlined ? "transparent" : root.shownColor
        border.width: root.isOutlined ? Theme.qiroButton.outlineWidth : 0
        border.color: root.shownColor
        scale: tap.pressed ? Theme.qiroButton.pressedScale : 1

        Behavior on scale {
            NumberAnimation {
                duration: Motion.scaled(tap.pressed ? Theme.qiroButton.pressInMs : Theme.qiroButton.pressOutMs)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeInOut
            }
        }

        Row {
            id: content
            anchors.centerIn: parent
            spacing: Theme.qiroButton.iconGap
            visible: !root.isLoading

            QiroIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.icon !== ""
                glyph: root.icon
                variant: "rounded"
                size: Theme.qiroButton.iconSize
                color: root.foreground
            }
            QiroText {
                objectName: "buttonLabel"
                anchors.verticalCenter: parent.verticalCenter
                textStyle: Theme.button
                text: root.label
                color: root.foreground
            }
        }

        QiroDotLoader {
            objectName: "buttonLoader"
            anchors.centerIn: parent
            visible: root.isLoading
            color: root.isOutlined ? root.color : Theme.white
            dotSize: Theme.qiroButton.loaderDot
            spacing: Theme.qiroButton.loaderSpacing
        }
    }

    // The press is this button's alone (an exclusive grab), as for
    // QiroPressable: a row or a button under it, on the page below a sheet,
    // never gets the same tap.
    TapHandler {
        id: tap
        enabled: root.tappable
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: {
            Haptics.medium()
            root.pressed()
        }
    }
}
