import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The dashboard's skeleton: four KPI cards, a chart, a list header, three
// list rows and three shortcut tiles.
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
                        implicitHeight: kpi.implicitHeight + 32
                        radius: 16

                        ColumnLayout {
                            id: kpi
                            x: 16
                            y: 16
                            spacing: 0
                            ShimmerBox { Layout.preferredWidth: 36; Layout.preferredHeight: 36; radius: 10 }
                            ShimmerBox { Layout.topMargin: 12; Layout.preferredWidth: 70; Layout.preferredHeight: 10; radius: 4 }
                            ShimmerBox { Layout.topMargin: 6; Layout.preferredWidth: 100; Layout.preferredHeight: 16; radius: 4 }
                        }
                    }
                }
            }
        }

        ShimmerBox { Layout.topMargin: 24; Layout.preferredWidth: 100; Layout.preferredHeight: 14; radius: 4 }
        ShimmerBox { Layout.topMargin: 12; Layout.fillWidth: true; Layout.preferredHeight: 180; radius: 16 }

        RowLayout {
            Layout.topMargin: 24
            Layout.bottomMargin: 12
            Layout.fillWidth: true
            ShimmerBox { Layout.preferredWidth: 120; Layout.preferredHeight: 14; radius: 4 }
            Item { Layout.fillWidth: true }
            ShimmerBox { Layout.preferredWidth: 60; Layout.preferredHeight: 14; radius: 4 }
        }

        Repeater {
            model: 3

            ShimmerBox {
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                implicitHeight: 20 + 24
                radius: 12

                RowLayout {
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 0
                    ShimmerBox { Layout.preferredWidth: 20; Layout.preferredHeight: 20; radius: 10 }
                    ShimmerBox { Layout.leftMargin: 10; Layout.fillWidth: true; Layout.preferredHeight: 12; radius: 4 }
                    ShimmerBox { Layout.leftMargin: 20; Layout.preferredWidth: 50; Layout.preferredHeight: 12; radius: 4 }
                }
            }
        }

        // Three equal columns: Qt 6.4 layouts do not share space by preferred
        // widths, so each column is given its third of the content width (a
        // width taken from this row would be bounded by the columns' own).
        RowLayout {
            id: shortcuts
            objectName: "shortcuts"
            Layout.topMargin: 16
            Layout.fillWidth: true
            spacing: 12

            Repeater {
                model: 3

                ColumnLayout {
                    readonly property real third: (column.width - 2 * shortcuts.spacing) / 3
                    Layout.preferredWidth: third
                    Layout.minimumWidth: third
                    Layout.maximumWidth: third
                    spacing: 0
                    ShimmerBox { Layout.alignment: Qt.AlignHCenter; Layout.preferredWidth: 52; Layout.preferredHeight: 52; radius: 16 }
                    ShimmerBox { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 8; Layout.preferredWidth: 40; Layout.preferredHeight: 10; radius: 4 }
                }
            }
        }
    }
}
