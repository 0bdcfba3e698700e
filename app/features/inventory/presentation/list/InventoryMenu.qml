import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design

// A small menu under an app-bar button: one row per entry ({ value, label }),
// `picked` with the entry's map.
Basic.Popup {
    id: menu

    property var entries: []
    signal picked(var entry)

    width: InventoryTheme.menuWidth
    padding: Theme.space.xs
    modal: false
    focus: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside

    background: Rectangle {
        radius: InventoryTheme.menuRadius
        color: Theme.surface
        border.width: Theme.size.hairline
        border.color: Theme.line
    }

    contentItem: ColumnLayout {
        spacing: 0
        Repeater {
            model: menu.entries
            delegate: QiroPressable {
                required property var modelData
                objectName: "menuEntry_" + modelData.value
                Layout.fillWidth: true
                implicitHeight: InventoryTheme.menuRow
                onTapped: { menu.close(); menu.picked(modelData) }
                QiroText {
                    anchors.verticalCenter: parent.verticalCenter
                    x: Theme.space.smd
                    width: parent.width - 2 * Theme.space.smd
                    elide: Text.ElideRight
                    text: modelData.label
                    textStyle: Theme.bodyMedium
                }
            }
        }
    }
}
