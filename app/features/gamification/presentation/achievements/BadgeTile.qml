import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Gamification

// One badge: its icon (greyed under a lock until earned), label and
// description on one line; an earned badge is tinted with its category's
// colour and ends with a check mark over the date it was earned.
Rectangle {
    id: tile

    required property var badge
    required property color tone

    implicitHeight: row.implicitHeight + 2 * Theme.space.smd
    radius: GamificationTheme.tileRadius
    color: badge.earned ? Theme.alpha(tone, GamificationTheme.tintAlpha) : Theme.raised

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.space.smd
        spacing: Theme.space.smd

        Item {
            Layout.preferredWidth: GamificationTheme.tileIcon
            Layout.preferredHeight: GamificationTheme.tileIcon
            QiroIcon {
                anchors.centerIn: parent
                glyph: tile.badge.icon
                size: Theme.size.icon
                color: tile.badge.earned ? tile.tone : Theme.lightGrey
            }
            QiroIcon {
                objectName: "badgeLock"
                visible: !tile.badge.earned
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                glyph: GamificationIcons.lock
                size: GamificationTheme.lockIcon
                color: Theme.grey
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space.xxs
            QiroText {
                Layout.fillWidth: true
                text: tile.badge.label
                textStyle: Theme.label
                color: tile.badge.earned ? Theme.textColor : Theme.grey
                elide: Text.ElideRight
            }
            QiroText {
                Layout.fillWidth: true
                text: tile.badge.description
                textStyle: Theme.bodySmall
                color: Theme.grey
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        ColumnLayout {
            visible: tile.badge.earned
            spacing: Theme.space.xxs
            QiroIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: GamificationIcons.checkCircle
                size: Theme.size.smallIcon
                color: tile.tone
            }
            QiroText {
                visible: tile.badge.earnedDate !== ""
                text: tile.badge.earnedDate
                textStyle: Theme.caption
                color: Theme.grey
            }
        }
    }
}
