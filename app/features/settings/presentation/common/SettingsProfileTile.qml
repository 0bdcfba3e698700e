import QtQuick
import Qiro.Design

// The owner's profile tile: a 48 circular avatar with the initials, the name,
// the phone in the monospace style, and a text button with `actionLabel`
// (selection haptic, then `action`).
SettingsRowCard {
    id: tile
    required property string initials
    required property string name
    required property string phone
    required property string actionLabel

    signal action()

    innerHeight: Theme.settings.avatar

    Rectangle {
        id: avatar
        width: Theme.settings.avatar
        height: Theme.settings.avatar
        radius: width / 2
        color: Theme.alpha(Theme.accent, Theme.settings.tintAlpha)
        QiroText {
            anchors.centerIn: parent
            text: tile.initials
            textStyle: Theme.heading4
            color: Theme.accent
        }
    }
    Column {
        anchors.left: avatar.right
        anchors.leftMargin: Theme.space.row
        anchors.right: button.left
        anchors.rightMargin: Theme.space.sm
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space.xxs
        QiroText {
            objectName: "profileName"
            width: parent.width
            text: tile.name
            textStyle: Theme.heading4
            color: Theme.textOnSurface
            elide: Text.ElideRight
        }
        QiroText {
            objectName: "profilePhone"
            width: parent.width
            text: tile.phone
            textStyle: Theme.mono(13)
            color: Theme.grey
            elide: Text.ElideRight
        }
    }
    QiroPressable {
        id: button
        objectName: "editProfile"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: buttonLabel.implicitWidth + 2 * Theme.space.sm
        height: Theme.size.panelIcon
        haptic: true
        onTapped: tile.action()
        QiroText {
            id: buttonLabel
            anchors.centerIn: parent
            text: tile.actionLabel
            textStyle: Theme.label
            color: Theme.accent
        }
    }
}
