import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Employees

// One member's card: the avatar (medal or initial, amber while pending),
// the name with the "Pending" tag, the e-mail, the code, "Invite not sent"
// with "Resend", the revenue and the sales count, and the menu ("Manage
// Settings", and for the owner "Remove Employee"). A tap opens the details.
QiroPressable {
    id: card
    required property string memberId
    required property string avatar
    required property bool pending
    required property bool deactivated
    required property string name
    required property string email
    required property string code
    required property bool showResend
    required property string revenue
    required property string sales
    property bool canManage: true
    property var texts: AppTexts.current
    readonly property color tint: pending ? Theme.warning : Theme.accent

    signal open()
    signal resend()
    signal remove()

    objectName: "employee_" + memberId
    height: body.implicitHeight + 2 * Theme.listItem.padding
    onTapped: card.open()

    Rectangle {
        anchors.fill: parent
        radius: Theme.settings.rowRadius
        color: Theme.settings.rowFill
        border.width: Theme.settings.rowBorder
        border.color: Theme.settings.rowBorderColor
    }

    Item {
        id: body
        x: Theme.listItem.padding
        y: Theme.listItem.padding
        width: card.width - 2 * Theme.listItem.padding
        implicitHeight: Math.max(avatarBox.height, lines.implicitHeight)

        Rectangle {
            id: avatarBox
            width: Theme.settings.avatar
            height: width
            radius: width / 2
            color: Theme.alpha(card.tint, Theme.settings.tintAlpha)
            QiroText {
                objectName: "avatar"
                anchors.centerIn: parent
                text: card.avatar
                textStyle: Theme.restyle(Theme.heading4, { color: card.tint })
            }
        }

        Column {
            id: lines
            anchors.left: avatarBox.right
            anchors.leftMargin: Theme.space.row
            anchors.right: figures.left
            anchors.rightMargin: Theme.space.sm
            spacing: Theme.space.xxs
            Row {
                spacing: Theme.space.sm
                width: parent.width
                QiroText {
                    text: card.name
                    textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, parent.width - (pendingTag.visible ? pendingTag.width + parent.spacing : 0)
                                                        - (deactivatedTag.visible ? deactivatedTag.width + parent.spacing : 0))
                }
                QiroTag {
                    id: pendingTag
                    objectName: "pendingTag"
                    visible: card.pending
                    label: card.texts.empPending
                    color: Theme.warning
                }
                QiroTag {
                    id: deactivatedTag
                    objectName: "deactivatedTag"
                    visible: card.deactivated
                    label: card.texts.empStatusDeactivated
                    color: Theme.error
                }
            }
            QiroText {
                visible: card.email !== ""
                width: parent.width
                text: card.email
                textStyle: Theme.bodySmall
                color: Theme.grey
                elide: Text.ElideRight
            }
            QiroText {
                visible: card.code !== ""
                text: card.code
                textStyle: Theme.bodySmall
                color: Theme.grey
            }
            Row {
                visible: card.showResend
                spacing: Theme.space.sm
                QiroTag {
                    objectName: "inviteNotSent"
                    label: card.texts.empInviteNotSent
                    color: Theme.warning
                }
                QiroPressable {
                    objectName: "resend_" + card.memberId
                    width: resendLabel.implicitWidth + 2 * Theme.space.sm
                    height: resendLabel.implicitHeight + Theme.space.xs
                    onTapped: card.resend()
                    QiroText {
                        id: resendLabel
                        anchors.centerIn: parent
                        text: card.texts.empResend
                        textStyle: Theme.label
                        color: Theme.accent
                    }
                }
            }
        }

        Row {
            id: figures
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space.xs
            Column {
                anchors.verticalCenter: parent.verticalCenter
                QiroText {
                    objectName: "revenue"
                    visible: card.revenue !== ""
                    anchors.right: parent.right
                    text: card.revenue
                    textStyle: Theme.currency(14)
                    color: Theme.success
                }
                QiroText {
                    visible: card.sales !== ""
                    anchors.right: parent.right
                    text: card.sales
                    textStyle: Theme.caption
                    color: Theme.grey
                }
            }
            QiroPressable {
                objectName: "menu_" + card.memberId
                width: Theme.size.panelIcon
                height: Theme.size.panelIcon
                onTapped: menu.open()
                QiroIcon {
                    anchors.centerIn: parent
                    glyph: EmployeesIcons.moreVert
                    size: Theme.size.icon
                    color: Theme.grey
                }
                Basic.Menu {
                    id: menu
                    y: parent.height
                    Basic.MenuItem {
                        id: manageItem
                        objectName: "manageSettings"
                        text: card.texts.empManageSettings
                        onTriggered: card.open()
                        contentItem: Row {
                            spacing: Theme.space.sm
                            QiroIcon { anchors.verticalCenter: parent.verticalCenter; glyph: EmployeesIcons.settings; size: Theme.size.smallIcon; color: Theme.grey }
                            QiroText { anchors.verticalCenter: parent.verticalCenter; text: manageItem.text }
                        }
                    }
                    Basic.MenuItem {
                        id: removeItem
                        objectName: "removeEmployee"
                        visible: card.canManage
                        height: visible ? implicitHeight : 0
                        text: card.texts.empRemove
                        onTriggered: card.remove()
                        contentItem: Row {
                            spacing: Theme.space.sm
                            QiroIcon { anchors.verticalCenter: parent.verticalCenter; glyph: EmployeesIcons.personRemove; size: Theme.size.smallIcon; color: Theme.error }
                            QiroText { anchors.verticalCenter: parent.verticalCenter; text: removeItem.text; color: Theme.error }
                        }
                    }
                }
            }
        }
    }
}
