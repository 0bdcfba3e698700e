import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The point of sale's skeleton: a search bar over a two-column grid of eight
// product tiles (each 0.95 times as wide as it is high).
ShimmerWrap {
    id: root

    readonly property real tileWidth: (width - 32 - 10) / 2
    readonly property real tileHeight: tileWidth / 0.95

    implicitWidth: 400
    implicitHeight: 800

    ShimmerBox {
        objectName: "searchBar"
        x: 16
        y: 8
        width: root.width - 32
        height: 56
        radius: 14
    }

    Grid {
        x: 16
        y: 8 + 56 + 12
        columns: 2
        spacing: 10

        Repeater {
            model: 8

            ShimmerBox {
                width: root.tileWidth
                height: root.tileHeight
                radius: 14

                Item {
                    x: 12
                    y: 12
                    width: parent.width - 24
                    height: parent.height - 24

                    ShimmerBox { x: 0; y: 0; width: 40; height: 40; radius: 10 }
                    ShimmerBox { x: parent.width - 20; y: 0; width: 20; height: 20; radius: 10 }
                    ShimmerBox { y: 50; width: parent.width; height: 13; radius: 4 }
                    ShimmerBox { y: 68; width: 90; height: 13; radius: 4 }
                    ShimmerBox { y: parent.height - 29; width: 95; height: 15; radius: 4 }
                    ShimmerBox { y: parent.height - 10; width: 60; height: 10; radius: 4 }
                }
            }
        }
    }
}
