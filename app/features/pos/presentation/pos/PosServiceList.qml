import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The services catalogue: one row per service (its price, or "Price on
// request"), filtered by the search field.
Item {
    id: list
    required property var pos
    required property var texts

    QiroText {
        objectName: "posNoServices"
        anchors.centerIn: parent
        visible: list.pos.services.length === 0
        text: list.texts.posNoServices
        color: Theme.grey
    }

    ListView {
        objectName: "posServices"
        anchors.fill: parent
        anchors.leftMargin: Theme.pos.sideMargin
        anchors.rightMargin: Theme.pos.sideMargin
        clip: true
        spacing: Theme.space.sm
        model: list.pos.services
        delegate: QiroPressable {
            id: row
            required property var modelData
            required property int index
            objectName: "posService_" + index
            width: ListView.view.width
            height: Theme.size.sheetRow + Theme.space.sm
            haptic: true
            onTapped: list.pos.tapService(index)
            Rectangle {
                anchors.fill: parent
                radius: Theme.pos.tileRadius
                color: Theme.card.color
                border.color: Theme.line
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: Theme.space.smd
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.space.xxs
                        QiroText { Layout.fillWidth: true; text: row.modelData.name; textStyle: Theme.label; elide: Text.ElideRight }
                        QiroText { text: row.modelData.price; textStyle: Theme.bodySmall; color: Theme.grey }
                    }
                    QiroIcon { glyph: String.fromCodePoint(0xE147); color: Theme.accent }
                }
            }
        }
    }
}
