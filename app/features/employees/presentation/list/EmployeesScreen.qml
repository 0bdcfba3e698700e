import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Employees

// The store's members: a skeleton while loading, the offline panel with
// "Retry", the empty state, or one card per member (medal or initial,
// pending tag, code, "Invite not sent" with "Resend", revenue and sales).
// The owner invites from the floating button, opens a member's details,
// and removes members; a salesperson only reads the list.
Rectangle {
    id: screen
    objectName: "employeesScreen"
    property var texts: AppTexts.current
    color: Theme.scaffold

    EmployeesState {
        id: employees
        objectName: "employeesState"
        onMessage: (text, tone) => SnackBar.show(screen, text,
            tone === "error" ? Theme.error : tone === "warning" ? Theme.warning : Theme.success)
        onTempPinRequested: (emailSent, name, pin) => screen.openPin(emailSent, name, pin)
    }

    function openInvite() {
        Haptics.medium()
        inviteSheet.createObject(screen, { employees: employees }).open()
    }
    function openPin(emailSent, name, pin) {
        pinSheet.createObject(screen, {
            emailSent: emailSent, name: name, pin: pin, spacedPin: employees.spaced(pin),
            copy: function(p) { employees.copyPin(p) }
        }).open()
    }
    function confirmRemove(id) {
        Haptics.light()
        const sheet = confirmSheet.createObject(screen, {
            title: screen.texts.empRemove, message: screen.texts.empRemoveConfirm,
            confirmLabel: screen.texts.empRemove
        })
        sheet.confirmed.connect(function() { employees.remove(id) })
        sheet.open()
    }

    Component { id: inviteSheet; InviteEmployeeSheet {} }
    Component { id: pinSheet; TempPinSheet {} }
    Component { id: confirmSheet; ConfirmSheet {} }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.size.control
        color: Theme.appBar.background
        QiroBackButton {
            id: back
            anchors.left: parent.left
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            canGoBack: Router.depth > 1
            onPressed: Router.popPage()
        }
        QiroText {
            objectName: "pageTitle"
            anchors.left: back.right
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            text: screen.texts.empTitle
            textStyle: Theme.appBar.title
            color: Theme.appBar.foreground
        }
    }

    Item {
        id: content
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        x: RouterViews.contentInset(screen.width)
        width: screen.width - 2 * x

        Column {
            objectName: "employeesSkeleton"
            visible: employees.phase === "loading"
            width: parent.width
            topPadding: Theme.space.md
            spacing: Theme.space.sm
            Repeater {
                model: 6
                ListTileShimmer { width: content.width }
            }
        }

        Column {
            objectName: "employeesOffline"
            visible: employees.phase === "error"
            anchors.centerIn: parent
            width: parent.width
            spacing: Theme.space.md
            QiroIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: EmployeesIcons.wifiOff
                size: Theme.size.heroIcon
                color: Theme.grey
            }
            QiroText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.empOffline
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            QiroButton {
                objectName: "employeesRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.size.content / 2
                label: screen.texts.empRetry
                isOutlined: true
                onPressed: employees.reload()
            }
        }

        QiroEmptyState {
            objectName: "employeesEmpty"
            anchors.fill: parent
            visible: employees.phase === "empty"
            icon: EmployeesIcons.people
            title: screen.texts.empEmptyTitle
            message: screen.texts.empEmptyMessage
            actionLabel: employees.canManage ? screen.texts.empInvite : ""
            action: employees.canManage ? screen.openInvite : null
        }

        ListView {
            id: list
            objectName: "employeesList"
            anchors.fill: parent
            visible: employees.phase === "list"
            clip: true
            spacing: Theme.space.sm
            topMargin: Theme.space.md
            bottomMargin: Theme.size.control + Theme.space.xl
            model: employees.members
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            onDragEnded: if (atYBeginning && verticalOvershoot < -Theme.space.xxxl) employees.reload()
            delegate: EmployeeCardView {
                width: list.width
                canManage: employees.canManage
                onOpen: employees.openDetails(memberId)
                onResend: employees.resend(memberId)
                onRemove: screen.confirmRemove(memberId)
            }
        }
    }

    QiroButton {
        objectName: "inviteButton"
        visible: employees.canManage
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space.lg
        anchors.horizontalCenter: content.horizontalCenter
        width: Math.min(content.width, Theme.size.content)
        label: screen.texts.empInvite
        icon: EmployeesIcons.personAdd
        onPressed: screen.openInvite()
    }
}
