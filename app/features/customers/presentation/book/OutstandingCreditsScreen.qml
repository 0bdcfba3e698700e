import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Customers

// The store's credit book: who owes what, narrowed by the status of their
// credits, with the total of their debts. A row opens the customer's
// profile; "+" starts a credit sale.
Item {
    id: screen
    objectName: "outstandingCreditsScreen"

    property var texts: AppTexts.current
    readonly property alias bookState: book

    CreditBookState {
        id: book
        objectName: "creditBookState"
        french: LocaleCubit.french
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    QiroLoading {
        anchors.centerIn: parent
        visible: !book.hasStore
    }

    RowLayout {
        id: appBar
        visible: book.hasStore
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.customers.appBarHeight
        anchors.leftMargin: Theme.space.sm
        spacing: Theme.space.sm
        QiroBackButton {
            canGoBack: Router.canPopPage()
            visible: canGoBack
            onPressed: Router.popPage()
        }
        QiroText {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space.sm
            text: screen.texts.custOutstandingCredits
            textStyle: Theme.heading3
        }
    }

    QiroEmptyState {
        objectName: "creditBookLocked"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        visible: book.hasStore && !book.canView
        icon: String.fromCodePoint(0xE897)
        title: screen.texts.custNoPermission
        message: screen.texts.custViewCreditDenied
    }

    QiroLoading {
        anchors.centerIn: parent
        visible: book.hasStore && book.canView && book.loading
    }

    ColumnLayout {
        id: body
        visible: book.hasStore && book.canView && !book.loading
        anchors { top: appBar.bottom; bottom: parent.bottom; topMargin: Theme.space.sm }
        x: RouterViews.contentInset(screen.width, Theme.customers.contentWidth)
        width: screen.width - 2 * x
        spacing: Theme.space.smd

        QiroCard {
            objectName: "creditBookSummary"
            Layout.fillWidth: true
            accentColor: Theme.error
            opacity: body.visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.customers.entranceMs } }
            ColumnLayout {
                width: parent.width
                spacing: Theme.space.xs
                QiroText { text: screen.texts.custTotalOutstanding; textStyle: Theme.caption; color: Theme.grey }
                QiroText {
                    objectName: "creditBookTotal"
                    text: book.totalText
                    textStyle: Theme.currency(Theme.customers.bigAmount, Theme.accent)
                }
                QiroText { objectName: "creditBookCount"; text: book.countText; textStyle: Theme.bodySmall; color: Theme.grey }
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: chips.implicitHeight
            contentWidth: chips.implicitWidth
            clip: true
            flickableDirection: Flickable.HorizontalFlick
            Row {
                id: chips
                spacing: Theme.space.sm
                Repeater {
                    model: [
                        { key: "all", label: screen.texts.custFilterAll },
                        { key: "outstanding", label: screen.texts.custFilterOutstanding },
                        { key: "partial", label: screen.texts.custFilterPartial },
                        { key: "settled", label: screen.texts.custFilterSettled }
                    ]
                    delegate: QiroFilterChip {
                        required property var modelData
                        objectName: "creditFilter_" + modelData.key
                        label: modelData.label
                        selected: book.filter === modelData.key
                        onTap: book.filter = modelData.key
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            QiroEmptyState {
                objectName: "creditBookEmpty"
                anchors.fill: parent
                visible: book.count === 0
                title: screen.texts.custNoOutstanding
                message: screen.texts.custAllSettled
            }
            ListView {
                id: list
                objectName: "creditBookList"
                anchors.fill: parent
                visible: book.count > 0
                clip: true
                spacing: Theme.space.sm
                model: book.customers
                bottomMargin: Theme.customers.fabHeight + 2 * Theme.space.lg  // the last row clear of the button
                Basic.ScrollBar.vertical: Basic.ScrollBar {}
                delegate: QiroListItem {
                    id: row
                    required property string customerId
                    required property string name
                    required property string phone
                    required property string debtText
                    required property string trustColour
                    objectName: "creditBookRow_" + name
                    width: list.width
                    tappable: true
                    onTap: book.openCustomer(customerId)
                    RowLayout {
                        width: parent.width
                        spacing: Theme.space.smd
                        Rectangle {
                            width: Theme.customers.trustDot
                            height: width
                            radius: width / 2
                            color: row.trustColour
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            QiroText { Layout.fillWidth: true; text: row.name; textStyle: Theme.label; elide: Text.ElideRight }
                            QiroText {
                                visible: row.phone !== ""
                                text: row.phone
                                textStyle: Theme.mono(12)
                                color: Theme.grey
                            }
                        }
                        QiroText { text: row.debtText; textStyle: Theme.currency(15) }
                    }
                }
            }
        }
    }

    QiroButton {
        objectName: "creditBookAdd"
        visible: book.hasStore && book.canView && book.canRecord
        anchors { right: parent.right; bottom: parent.bottom; margins: Theme.space.lg }
        width: Theme.customers.fabHeight
        height: Theme.customers.fabHeight
        label: ""
        icon: Icons.add
        onPressed: {
            Haptics.medium()
            book.newCredit()
        }
    }
}
