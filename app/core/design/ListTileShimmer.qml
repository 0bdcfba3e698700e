import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A generic list's skeleton: six rows, 10 apart.
ShimmerWrap {
    id: root

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 12 + 100

    ColumnLayout {
        id: column
        x: 16
        y: 12
        width: root.width - 32
        spacing: 10

        Repeater {
            model: 6

            ShimmerBox {
                Layout.fillWidth: true
                implicitHeight: 44 + 28
                radius: 14

                RowLayout {
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 0
                    ShimmerBox { Layout.preferredWidth: 44; Layout.preferredHeight: 44; radius: 12 }
                    ColumnLayout {
                        Layout.leftMargin: 14
                        Layout.fillWidth: true
                        spacing: 0
                        ShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: 13; radius: 4 }
                        ShimmerBox { Layout.topMargin: 7; Layout.preferredWidth: 120; Layout.preferredHeight: 10; radius: 4 }
                    }
                    ShimmerBox { Layout.leftMargin: 12; Layout.preferredWidth: 64; Layout.preferredHeight: 14; radius: 4 }
                }
            }
        }
    }
}
