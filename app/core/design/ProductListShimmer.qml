import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The product list's skeleton: six product cards, 8 apart.
ShimmerWrap {
    id: root

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 8 + 100

    ColumnLayout {
        id: column
        x: 16
        y: 8
        width: root.width - 32
        spacing: 8

        Repeater {
            model: 6

            ShimmerBox {
                Layout.fillWidth: true
                implicitHeight: 48 + 28
                radius: 14

                RowLayout {
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 0
                    ShimmerBox { Layout.preferredWidth: 48; Layout.preferredHeight: 48; radius: 12 }
                    ColumnLayout {
                        Layout.leftMargin: 14
                        Layout.fillWidth: true
                        spacing: 0
                        ShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: 14; radius: 4 }
                        ShimmerBox { Layout.topMargin: 6; Layout.preferredWidth: 80; Layout.preferredHeight: 10; radius: 4 }
                    }
                    ColumnLayout {
                        Layout.leftMargin: 12
                        spacing: 0
                        ShimmerBox { Layout.alignment: Qt.AlignRight; Layout.preferredWidth: 60; Layout.preferredHeight: 14; radius: 4 }
                        ShimmerBox { Layout.alignment: Qt.AlignRight; Layout.topMargin: 4; Layout.preferredWidth: 50; Layout.preferredHeight: 10; radius: 4 }
                    }
                }
            }
        }
    }
}
