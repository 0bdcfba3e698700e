import QtQuick
import QtQuick.Layouts
import Qiro.Design

// What the category screens show without the right to manage inventory.
ColumnLayout {
    id: panel
    objectName: "lockPanel"

    property var texts

    spacing: Theme.space.sm
    Item { Layout.fillHeight: true }
    QiroIcon {
        Layout.alignment: Qt.AlignHCenter
        glyph: "\ue897"   // lock
        variant: "rounded"
        size: Theme.size.heroIcon
        color: Theme.grey
    }
    QiroText {
        objectName: "lockTitle"
        Layout.alignment: Qt.AlignHCenter
        text: panel.texts.catNoPermissionTitle
        textStyle: Theme.heading4
    }
    QiroText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: panel.texts.catNoPermissionBody
        textStyle: Theme.bodyMedium
        color: Theme.grey
    }
    Item { Layout.fillHeight: true }
}
