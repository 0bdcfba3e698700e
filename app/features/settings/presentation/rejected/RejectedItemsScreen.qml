import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// The rejected items of the current store: a loader while reading, the
// empty state when there are none (or the read failed), else the
// explanation and one card per item with its reason, time, amount and the
// "Discard" and "Retry" buttons. Neither asks for confirmation.
Rectangle {
    id: screen
    objectName: "rejectedItemsScreen"
    property var texts: AppTexts.current
    color: Theme.scaffold

    RejectedItemsState { id: rejected; objectName: "rejectedItemsState" }

    SettingsPageBar { id: bar; title: screen.texts.settingsRejectedItems }

    QiroLoading {
        anchors.centerIn: parent
        visible: rejected.loading
    }

    QiroEmptyState {
        objectName: "rejectedEmpty"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: rejected.empty
        icon: SettingsIcons.checkCircle
        title: screen.texts.settingsRejectedEmptyTitle
        message: screen.texts.settingsRejectedEmptyMessage
    }

    ListView {
        id: list
        objectName: "rejectedList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        x: RouterViews.contentInset(screen.width)
        width: screen.width - 2 * x
        visible: !rejected.loading && !rejected.empty
        clip: true
        spacing: Theme.settings.cardGap
        topMargin: Theme.space.md
        bottomMargin: Theme.space.xl
        model: rejected.items
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        header: QiroText {
            width: list.width
            bottomPadding: Theme.space.smd
            wrapMode: Text.WordWrap
            text: screen.texts.settingsRejectedExplanation
            textStyle: Theme.bodySmall
            color: Theme.grey
        }
        delegate: Rectangle {
            id: card
            required property var modelData
            objectName: "rejected_" + modelData.id
            width: list.width
            height: body.implicitHeight + 2 * Theme.listItem.padding
            radius: Theme.settings.rowRadius
            color: Theme.settings.rowFill
            border.width: Theme.settings.rowBorder
            border.color: Theme.settings.rowBorderColor

            Column {
                id: body
                x: Theme.listItem.padding
                y: Theme.listItem.padding
                width: card.width - 2 * Theme.listItem.padding
                spacing: Theme.space.xs

                Item {
                    width: parent.width
                    height: Math.max(Theme.settings.rowIcon, title.implicitHeight)
                    QiroIcon {
                        id: icon
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: SettingsIcons.error
                        size: Theme.settings.rowIcon
                        color: Theme.error
                    }
                    QiroText {
                        id: title
                        anchors.left: icon.right
                        anchors.leftMargin: Theme.space.sm
                        anchors.right: time.left
                        anchors.rightMargin: Theme.space.sm
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.modelData.title
                        textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                        elide: Text.ElideRight
                    }
                    QiroText {
                        id: time
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.modelData.time
                        textStyle: Theme.caption
                        color: Theme.grey
                    }
                }
                QiroText {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: card.modelData.reason
                    textStyle: Theme.bodySmall
                    color: Theme.grey
                }
                QiroText {
                    visible: card.modelData.hasAmount
                    text: card.modelData.amount
                    textStyle: Theme.currency(15)
                }
                Row {
                    anchors.right: parent.right
                    spacing: Theme.space.sm
                    QiroPressable {
                        objectName: "discard_" + card.modelData.id
                        width: discardLabel.implicitWidth + 2 * Theme.space.sm
                        height: Theme.size.panelIcon
                        onTapped: rejected.discard(card.modelData.id)
                        QiroText {
                            id: discardLabel
                            anchors.centerIn: parent
                            text: screen.texts.settingsRejectedDiscard
                            textStyle: Theme.label
                            color: Theme.grey
                        }
                    }
                    QiroPressable {
                        objectName: "retry_" + card.modelData.id
                        width: retryLabel.implicitWidth + 2 * Theme.space.sm
                        height: Theme.size.panelIcon
                        onTapped: rejected.retry(card.modelData.id)
                        QiroText {
                            id: retryLabel
                            anchors.centerIn: parent
                            text: screen.texts.settingsRejectedRetry
                            textStyle: Theme.label
                            color: Theme.accent
                        }
                    }
                }
            }
        }
    }
}
