import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The owner hub's card that lists the store on the shopping assistant: the
// store badge, the title and its status line, the switch, the explanation,
// and while listed the rating, its count and the note on ratings. Green
// while listed; the colours change over 240 ms, the status line cross-fades.
Item {
    id: card
    objectName: "agentListingCard"
    required property string storeId
    property var texts: AppTexts.current
    readonly property color green: StoreSettingsTheme.listedGreen

    width: parent ? parent.width : implicitWidth
    implicitHeight: box.height + Theme.settings.rowGap

    AgentListingState {
        id: listing
        objectName: "agentListingState"
        storeId: card.storeId
        onMessage: (text, background) => SnackBar.show(card, text, background)
    }

    // The card fades in and slides up when it is first shown.
    opacity: 0
    transform: Translate { id: lift; y: box.height * StoreSettingsTheme.cardEntranceSlide }
    Component.onCompleted: entrance.start()
    ParallelAnimation {
        id: entrance
        NumberAnimation {
            target: card; property: "opacity"; to: 1
            duration: Motion.scaled(StoreSettingsTheme.cardEntranceFadeMs)
        }
        NumberAnimation {
            target: lift; property: "y"; to: 0
            duration: Motion.scaled(StoreSettingsTheme.cardEntranceSlideMs)
            easing.type: Easing.OutCubic
        }
    }

    Rectangle {
        id: box
        width: card.width
        height: body.implicitHeight + 2 * Theme.listItem.padding
        radius: Theme.settings.rowRadius
        color: listing.listed ? Theme.alpha(card.green, StoreSettingsTheme.listedTintAlpha) : Theme.settings.rowFill
        border.width: Theme.settings.rowBorder
        border.color: listing.listed ? Theme.alpha(card.green, StoreSettingsTheme.listedBorderAlpha)
                                     : Theme.settings.rowBorderColor
        Behavior on color { ColorAnimation { duration: Motion.scaled(StoreSettingsTheme.cardColourMs) } }
        Behavior on border.color { ColorAnimation { duration: Motion.scaled(StoreSettingsTheme.cardColourMs) } }

        Column {
            id: body
            x: Theme.listItem.padding
            y: Theme.listItem.padding
            width: box.width - 2 * Theme.listItem.padding
            spacing: Theme.space.sm

            Item {
                width: parent.width
                height: Math.max(badge.height, heading.implicitHeight, toggle.implicitHeight)
                Rectangle {
                    id: badge
                    anchors.verticalCenter: parent.verticalCenter
                    width: StoreSettingsTheme.badge
                    height: StoreSettingsTheme.badge
                    radius: StoreSettingsTheme.badgeRadius
                    color: Theme.alpha(listing.listed ? card.green : Theme.grey, StoreSettingsTheme.badgeTintAlpha)
                    QiroIcon {
                        anchors.centerIn: parent
                        glyph: StoreSettingsIcons.storefront
                        size: Theme.settings.rowIcon
                        color: listing.listed ? card.green : Theme.grey
                    }
                }
                Column {
                    id: heading
                    anchors.left: badge.right
                    anchors.leftMargin: Theme.space.smd
                    anchors.right: toggle.left
                    anchors.rightMargin: Theme.space.sm
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.space.xxs
                    QiroText {
                        width: parent.width
                        text: card.texts.agentListingTitle
                        textStyle: Theme.label
                        wrapMode: Text.WordWrap
                    }
                    Item {
                        width: parent.width
                        height: Math.max(statusOn.implicitHeight, statusOff.implicitHeight)
                        QiroText {
                            id: statusOn
                            objectName: "agentListingStatusOn"
                            width: parent.width
                            text: card.texts.agentListingOn
                            textStyle: Theme.bodySmall
                            color: card.green
                            wrapMode: Text.WordWrap
                            opacity: listing.listed ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: Motion.scaled(StoreSettingsTheme.statusFadeMs) } }
                        }
                        QiroText {
                            id: statusOff
                            objectName: "agentListingStatusOff"
                            width: parent.width
                            text: card.texts.agentListingOff
                            textStyle: Theme.bodySmall
                            color: Theme.grey
                            wrapMode: Text.WordWrap
                            opacity: listing.listed ? 0 : 1
                            Behavior on opacity { NumberAnimation { duration: Motion.scaled(StoreSettingsTheme.statusFadeMs) } }
                        }
                    }
                }
                Basic.Switch {
                    id: toggle
                    objectName: "agentListingSwitch"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    checked: listing.listed
                    enabled: listing.canToggle
                    palette.highlight: card.green
                    palette.dark: card.green
                    onToggled: listing.toggle(checked)
                    // The state decides what is shown: a refused or reverted
                    // toggle puts the switch back.
                    Connections {
                        target: listing
                        function onListingChanged() { toggle.checked = listing.listed }
                    }
                }
            }
            QiroText {
                width: parent.width
                text: card.texts.agentListingExplanation
                textStyle: Theme.bodySmall
                color: Theme.grey
                wrapMode: Text.WordWrap
            }
            Rectangle {
                visible: listing.listed
                width: parent.width
                height: Theme.divider.thickness
                color: Theme.divider.color
            }
            Row {
                visible: listing.listed
                spacing: Theme.space.sm
                QiroIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: StoreSettingsIcons.star
                    size: Theme.settings.rowIcon
                    color: Theme.warning
                }
                QiroText {
                    objectName: "agentListingRating"
                    anchors.verticalCenter: parent.verticalCenter
                    text: listing.ratingText
                    textStyle: Theme.label
                }
                QiroText {
                    objectName: "agentListingCount"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: listing.countText !== ""
                    text: listing.countText
                    textStyle: Theme.bodySmall
                    color: Theme.grey
                }
            }
            QiroText {
                visible: listing.listed
                width: parent.width
                text: card.texts.agentListingRatingNote
                textStyle: Theme.bodySmall
                color: Theme.grey
                wrapMode: Text.WordWrap
            }
        }
    }
}
