import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The analytics screen's skeleton: four KPI tiles, a chart and a ranking card.
ShimmerWrap {
    id: root

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 0

        Repeater {
            model: 2

            RowLayout {
                required property int index
                Layout.topMargin: index > 0 ? 12 : 0
                Layout.fillWidth: true
                spacing: 12

                Repeater {
                    model: 2

                    ShimmerBox {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 10 + 6 + 18 + 32
                        radius: 14

                        ColumnLayout {
                            x: 16
                            y: 16
                            spacing: 0
                            ShimmerBox { Layout.preferredWidth: 70; Layout.preferredHeight: 10; radius: 4 }
                            ShimmerBox { Layout.topMargin: 6; Layout.preferredWidth: 100; Layout.preferredHeight: 18; radius: 4 }
                        }
                    }
                }
            }
        }

        ShimmerBox { Layout.topMargin: 24; Layout.fillWidth: true; Layout.preferredHeight: 220; radius: 16 }

        ShimmerBox {
            Layout.topMargin: 24
            Layout.fillWidth: true
            implicitHeight: ranking.implicitHeight + 40
            radius: 16

            ColumnLayout {
                id: ranking
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 0
                ShimmerBox { Layout.preferredWidth: 110; Layout.preferredHeight: 16; radius: 4 }

                Repeater {
                    model: 4

                    RowLayout {
                        required property int index
                        Layout.topMargin: index === 0 ? 16 : 10
                        Layout.fillWidth: true
                        spacing: 0
                        ShimmerBox { Layout.preferredWidth: 24; Layout.preferredHeight: 24; radius: 6 }
                        ShimmerBox { Layout.leftMargin: 10; Layout.fillWidth: true; Layout.preferredHeight: 12; radius: 4 }
                        ShimmerBox { Layout.leftMargin: 8; Layout.preferredWidth: 30; Layout.preferredHeight: 12; radius: 4 }
                        ShimmerBox { Layout.leftMargin: 8; Layout.preferredWidth: 70; Layout.preferredHeight: 12; radius: 4 }
                    }
                }
            }
        }
    }
}
