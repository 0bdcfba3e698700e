import QtQuick
import QtQuick.Window
import Qiro.Design

// The AI advisor's reply bubble while it answers: a bubble 0.75 of the
// window wide (corner radii 16, bottom-left 4) holding three shimmering
// lines of 0.9, 0.8 and 0.6 of that width, each narrowed to the bubble's
// inner width. The bubble itself does not shimmer.
Item {
    id: root

    property real windowWidth: Window.width
    readonly property real bubbleWidth: 0.75 * windowWidth
    readonly property real innerWidth: bubbleWidth - 2 * 14

    implicitWidth: bubbleWidth
    implicitHeight: bubble.height

    Rectangle {
        id: bubble
        objectName: "bubble"
        width: root.bubbleWidth
        height: lines.height + 2 * 14
        radius: 16
        color: Theme.shimmer.bubble

        Rectangle {
            // The sharper bottom-left corner.
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: 16
            height: 16
            radius: 4
            color: parent.color
        }

        ShimmerWrap {
            id: lines
            x: 14
            y: 14
            width: root.innerWidth
            height: 3 * 12 + 2 * 8

            Repeater {
                model: [0.9, 0.8, 0.6]

                ShimmerBox {
                    required property real modelData
                    required property int index
                    objectName: "line" + index
                    y: index * (12 + 8)
                    width: Math.min(modelData * root.bubbleWidth, root.innerWidth)
                    height: 12
                    radius: 4
                }
            }
        }
    }
}
