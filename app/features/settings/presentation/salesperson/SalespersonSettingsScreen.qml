import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// The salesperson's settings page: the profile card with the store line and
// the "Salesperson" badge, the PIN change, appearance, sync, support and
// "Log Out". Signing out replaces the page stack with the welcome screen.
Rectangle {
    id: screen
    objectName: "salespersonSettings"
    property var texts: AppTexts.current
    color: Theme.scaffold

    SalespersonSettingsState {
        id: sales
        objectName: "salespersonSettingsState"
        onMessage: (text, background) => SnackBar.show(screen, text, background)
    }

    SettingsPageBar { id: bar; title: screen.texts.settingsTitle }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        Column {
            id: column
            x: RouterViews.contentInset(scroller.width)
            width: scroller.width - 2 * x
            topPadding: Theme.space.md
            bottomPadding: Theme.space.xl

            SettingsSectionHeader { label: screen.texts.settingsSectionAccount }
            SettingsRowCard {
                objectName: "salespersonProfile"
                innerHeight: Math.max(Theme.settings.avatar, lines.implicitHeight)

                Rectangle {
                    id: avatar
                    width: Theme.settings.avatar
                    height: Theme.settings.avatar
                    radius: width / 2
                    color: Theme.alpha(Theme.accent, Theme.settings.tintAlpha)
                    QiroText {
                        anchors.centerIn: parent
                        text: sales.profileInitials
                        textStyle: Theme.heading4
                        color: Theme.accent
                    }
                }
                Column {
                    id: lines
                    anchors.left: avatar.right
                    anchors.leftMargin: Theme.space.row
                    anchors.right: badge.left
                    anchors.rightMargin: Theme.space.sm
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.space.xxs
                    QiroText {
                        objectName: "profileName"
                        width: parent.width
                        text: sales.profileName
                        textStyle: Theme.heading4
                        elide: Text.ElideRight
                    }
                    QiroText {
                        objectName: "profilePhone"
                        width: parent.width
                        text: sales.profilePhone
                        textStyle: Theme.mono(13)
                        color: Theme.grey
                    }
                    QiroText {
                        objectName: "storeLine"
                        width: parent.width
                        text: sales.storeLine
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                        elide: Text.ElideRight
                    }
                }
                Rectangle {
                    id: badge
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeText.implicitWidth + 2 * Theme.space.sm
                    height: badgeText.implicitHeight + Theme.space.xs
                    radius: Theme.tag.radius
                    color: Theme.alpha(Theme.settings.salespersonBadge, Theme.settings.tintAlpha)
                    QiroText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: screen.texts.settingsSalespersonBadge
                        textStyle: Theme.labelSmall
                        color: Theme.settings.salespersonBadge
                    }
                }
            }
            SettingsRow {
                objectName: "changePinRow"
                icon: SettingsIcons.lock
                title: screen.texts.settingsChangePin
                subtitle: screen.texts.settingsChangePinSubtitle
                onTapped: sales.openChangePin()
            }

            SettingsAppearanceRows { page: sales; texts: screen.texts }
            SettingsClosingRows {
                page: sales
                host: screen
                texts: screen.texts
            }
        }
    }
}
