import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// "Contact support": the user's tickets as cards (status icon, subject and
// time, last message with the unread badge and the "Closed" tag), the
// loader while reading, the empty panel when there are none (also after a
// failed first read), and the extended "New conversation" button in every
// state, which opens the new-ticket sheet. A pull past the top reads again.
Rectangle {
    id: screen
    objectName: "contactSupportScreen"
    property var texts: AppTexts.current
    color: Theme.scaffold

    function openNewTicket() {
        newTicketSheet.createObject(screen, { texts: screen.texts, contact: contact }).open()
    }

    ContactSupportState { id: contact; objectName: "contactSupportState" }

    Component { id: newTicketSheet; NewTicketSheet {} }

    SettingsPageBar { id: bar; title: screen.texts.supportContactTitle }

    Item {
        id: content
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        x: RouterViews.contentInset(screen.width, SupportTheme.listMaxWidth)
        width: screen.width - 2 * x

        QiroLoading {
            objectName: "supportLoading"
            anchors.centerIn: parent
            visible: contact.loading
            size: Theme.size.loader
        }

        QiroEmptyState {
            objectName: "supportEmpty"
            anchors.fill: parent
            visible: contact.empty
            icon: SupportIcons.agent
            title: screen.texts.supportEmptyTitle
            message: screen.texts.supportEmptyMessage
            actionLabel: screen.texts.supportEmptyAction
            action: screen.openNewTicket
        }

        ListView {
            id: list
            objectName: "supportTicketList"
            anchors.fill: parent
            visible: !contact.loading && !contact.empty
            clip: true
            spacing: SupportTheme.cardGap
            topMargin: Theme.space.md
            bottomMargin: SupportTheme.fabClearance
            model: contact.tickets
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            // Pull to refresh: a pull past the top reads the list again.
            onDragEnded: if (atYBeginning && verticalOvershoot < -Theme.space.xxxl) contact.refresh()

            delegate: QiroPressable {
                id: card
                required property string ticketId
                required property string subject
                required property string lastMessage
                required property string time
                required property bool closed
                required property int unread
                readonly property bool hasUnread: unread > 0
                objectName: "ticket_" + ticketId
                width: list.width
                height: row.implicitHeight + 2 * SupportTheme.cardPadding
                haptic: true
                onTapped: contact.openTicket(card.ticketId)

                Rectangle {
                    anchors.fill: parent
                    radius: SupportTheme.cardRadius
                    color: Theme.settings.rowFill
                    border.width: card.hasUnread ? SupportTheme.unreadBorder : SupportTheme.cardBorder
                    border.color: card.hasUnread ? Theme.accent : Theme.settings.rowBorderColor
                }

                Row {
                    id: row
                    x: SupportTheme.cardPadding
                    y: SupportTheme.cardPadding
                    width: card.width - 2 * SupportTheme.cardPadding
                    spacing: Theme.space.smd

                    Rectangle {
                        id: statusCircle
                        anchors.verticalCenter: parent.verticalCenter
                        width: SupportTheme.statusIcon
                        height: SupportTheme.statusIcon
                        radius: width / 2
                        color: Theme.alpha(card.closed ? Theme.grey : Theme.accent, SupportTheme.tintAlpha)
                        QiroIcon {
                            anchors.centerIn: parent
                            glyph: card.closed ? SupportIcons.check : SupportIcons.agent
                            size: SupportTheme.statusGlyph
                            color: card.closed ? Theme.grey : Theme.accent
                        }
                    }

                    Column {
                        width: row.width - statusCircle.width - chevron.width - 2 * row.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.space.xs

                        Item {
                            width: parent.width
                            height: Math.max(subjectText.implicitHeight, timeText.implicitHeight)
                            QiroText {
                                id: subjectText
                                objectName: "ticketSubject"
                                anchors.left: parent.left
                                anchors.right: timeText.left
                                anchors.rightMargin: Theme.space.sm
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.subject
                                textStyle: Theme.restyle(Theme.label, { weight: card.hasUnread ? Font.Bold : Font.Medium })
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                            QiroText {
                                id: timeText
                                objectName: "ticketTime"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                visible: card.time !== ""
                                text: card.time
                                textStyle: Theme.caption
                                color: Theme.grey
                            }
                        }

                        Item {
                            width: parent.width
                            height: Math.max(lastText.implicitHeight, badges.height)
                            QiroText {
                                id: lastText
                                objectName: "ticketLastMessage"
                                anchors.left: parent.left
                                anchors.right: badges.left
                                anchors.rightMargin: badges.width > 0 ? Theme.space.sm : 0
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.lastMessage
                                textStyle: Theme.bodySmall
                                color: card.hasUnread ? Theme.textColor : Theme.grey
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                            Row {
                                id: badges
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: Theme.space.xs
                                Rectangle {
                                    objectName: "ticketUnread"
                                    visible: card.hasUnread
                                    width: Math.max(SupportTheme.badgeMin, unreadText.implicitWidth + 2 * SupportTheme.badgePadding)
                                    height: SupportTheme.badgeMin
                                    radius: height / 2
                                    color: Theme.accent
                                    QiroText {
                                        id: unreadText
                                        anchors.centerIn: parent
                                        text: card.unread
                                        textStyle: Theme.restyle(Theme.caption, { weight: Font.Bold })
                                        color: Theme.white
                                    }
                                }
                                Rectangle {
                                    objectName: "ticketClosedTag"
                                    visible: card.closed
                                    width: closedText.implicitWidth + 2 * SupportTheme.tagPaddingH
                                    height: closedText.implicitHeight + 2 * SupportTheme.tagPaddingV
                                    radius: SupportTheme.tagRadius
                                    color: Theme.alpha(Theme.grey, SupportTheme.tintAlpha)
                                    QiroText {
                                        id: closedText
                                        anchors.centerIn: parent
                                        text: screen.texts.supportClosedTag
                                        textStyle: Theme.caption
                                        color: Theme.grey
                                    }
                                }
                            }
                        }
                    }

                    QiroIcon {
                        id: chevron
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: SupportIcons.chevronRight
                        size: Theme.size.smallIcon
                        color: Theme.grey
                    }
                }
            }
        }
    }

    // The extended floating button, in every state.
    QiroPressable {
        id: fab
        objectName: "newConversationButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.space.md
        width: fabRow.implicitWidth + 2 * Theme.space.mdl
        height: SupportTheme.fabHeight
        haptic: true
        onTapped: screen.openNewTicket()

        Rectangle {
            anchors.fill: parent
            radius: SupportTheme.fabRadius
            color: Theme.accent
        }
        Row {
            id: fabRow
            anchors.centerIn: parent
            spacing: Theme.space.sm
            QiroIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: SupportIcons.add
                size: Theme.size.icon
                color: Theme.white
            }
            QiroText {
                anchors.verticalCenter: parent.verticalCenter
                text: screen.texts.supportNewConversation
                textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                color: Theme.white
            }
        }
    }
}
