import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Settings

// A settings row with an on/off switch in the accent colour; moving it emits
// `toggled` with the new value (the owner of the value shows it).
SettingsRowCard {
    id: row
    required property string icon
    required property string title
    property string subtitle: ""
    required property bool checked

    signal toggled(bool value)

    innerHeight: Math.max(toggle.implicitHeight, texts.implicitHeight)

    QiroIcon {
        id: glyph
        anchors.verticalCenter: parent.verticalCenter
        glyph: row.icon
        size: Theme.settings.rowIcon
        color: Theme.grey
    }
    Column {
        id: texts
        anchors.left: glyph.right
        anchors.leftMargin: Theme.space.row
        anchors.right: toggle.left
        anchors.rightMargin: Theme.space.sm
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space.xxs
        QiroText {
            width: parent.width
            text: row.title
            textStyle: Theme.label
            color: Theme.textOnSurface
            wrapMode: Text.WordWrap
        }
        QiroText {
            width: parent.width
            visible: row.subtitle !== ""
            text: row.subtitle
            textStyle: Theme.bodySmall
            color: Theme.grey
            wrapMode: Text.WordWrap
        }
    }
    Basic.Switch {
        id: toggle
        objectName: "switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: row.checked
        palette.highlight: Theme.accent
        palette.dark: Theme.accent
        onToggled: row.toggled(checked)
    }
}
