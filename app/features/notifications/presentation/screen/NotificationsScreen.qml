import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Notifications

// "Notifications" (route /notifications): the chips "All" and "Unread (n)",
// the list (or the empty state) that a pull loads again, and "Mark all read"
// while the count is above 0. Over NotificationsState.
Rectangle {
    id: screen
    objectName: "notificationsScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    property var feed: ownState

    NotificationsState {
        id: ownState
        objectName: "notificationsState"
        french: LocaleCubit.french
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error
                                                              : tone === "warning" ? Theme.warning : Theme.success)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "notificationsTitle"
                Layout.fillWidth: true
                text: screen.texts.notifTitle
                textStyle: Theme.appBar.title
            }
            QiroPressable {
                objectName: "notificationsMarkAll"
                visible: screen.feed.unreadCount > 0
                implicitWidth: markAllText.implicitWidth + 2 * Theme.space.sm
                implicitHeight: Theme.size.pill
                onTapped: screen.feed.markAllRead()
                QiroText {
                    id: markAllText
                    anchors.centerIn: parent
                    text: screen.texts.notifMarkAll
                    textStyle: Theme.label
                    color: Theme.accent
                }
            }
        }

        Row {
            Layout.leftMargin: Theme.space.md
            Layout.bottomMargin: Theme.space.sm
            spacing: Theme.space.sm
            QiroFilterChip {
                objectName: "notificationsChipAll"
                label: screen.texts.notifAll
                selected: !screen.feed.unreadOnly
                onTap: screen.feed.showFilter("all")
            }
            QiroFilterChip {
                objectName: "notificationsChipUnread"
                label: screen.feed.unreadChip
                selected: screen.feed.unreadOnly
                onTap: screen.feed.showFilter("unread")
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            QiroLoading {
                objectName: "notificationsLoader"
                anchors.centerIn: parent
                visible: screen.feed.loading
            }

            ListView {
                id: list
                objectName: "notificationsList"
                anchors.fill: parent
                anchors.leftMargin: Theme.space.md
                anchors.rightMargin: Theme.space.md
                visible: !screen.feed.loading
                clip: true
                spacing: Theme.space.sm
                model: screen.feed.items
                // Pulled down past its top and let go: loads again.
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: if (contentY - originY < -Theme.space.xxxl) screen.feed.reload()

                header: QiroEmptyState {
                    objectName: "notificationsEmpty"
                    width: list.width
                    height: visible ? implicitHeight : 0
                    visible: screen.feed.count === 0
                    title: screen.texts.notifEmptyTitle
                    message: screen.texts.notifEmptyMessage
                }

                delegate: QiroPressable {
                    id: item
                    required property int index
                    required property string notificationId
                    required property string title
                    required property string body
                    required property string timeText
                    required property bool isRead
                    objectName: "notificationItem" + index
                    width: list.width
                    implicitHeight: itemBody.implicitHeight + 2 * Theme.space.smd
                    tapEnabled: !item.isRead
                    onTapped: screen.feed.markRead(item.notificationId)

                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius.box
                        color: Theme.surface
                        border.width: Theme.size.hairline
                        border.color: item.isRead ? Theme.line : Theme.accent
                    }
                    RowLayout {
                        id: itemBody
                        anchors.fill: parent
                        anchors.margins: Theme.space.smd
                        spacing: Theme.space.smd
                        Rectangle {
                            objectName: "notificationDot"
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: Theme.space.xsm
                            width: Theme.space.sm
                            height: Theme.space.sm
                            radius: Theme.space.xs
                            color: item.isRead ? Theme.grey : Theme.accent
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            QiroText {
                                objectName: "notificationTitle"
                                Layout.fillWidth: true
                                text: item.title
                                textStyle: Theme.label
                                wrapMode: Text.WordWrap
                            }
                            QiroText {
                                Layout.fillWidth: true
                                visible: item.body !== ""
                                text: item.body
                                textStyle: Theme.bodySmall
                                color: Theme.grey
                                wrapMode: Text.WordWrap
                            }
                            QiroText {
                                objectName: "notificationTime"
                                text: item.timeText
                                textStyle: Theme.caption
                                color: Theme.grey
                            }
                        }
                    }
                }
            }
        }
    }
}
