import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Customers

// Money paid back against one credit: the summary of what was lent, paid and
// left, the payment form while something is owed, the settled view once
// nothing is, and the receipt of the payment last recorded here.
Item {
    id: screen
    objectName: "recordCreditPaymentScreen"

    property string transactionId: ""
    property var texts: AppTexts.current
    readonly property alias paymentState: payment

    CreditPaymentState {
        id: payment
        objectName: "creditPaymentState"
        french: LocaleCubit.french
        transactionId: screen.transactionId
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : Theme.success)
        onPaymentCountChanged: {
            amountField.text = ""
            Haptics.heavy()
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    QiroLoading {
        anchors.centerIn: parent
        visible: !payment.loaded && !payment.missing
    }

    RowLayout {
        id: appBar
        visible: payment.loaded || payment.missing
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.customers.appBarHeight
        anchors.leftMargin: Theme.space.sm
        QiroBackButton {
            objectName: "creditPaymentBack"
            canGoBack: Router.canPopPage()
            visible: canGoBack
            onPressed: Router.popPage()
        }
    }

    QiroEmptyState {
        objectName: "creditPaymentMissing"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        visible: payment.missing
        title: screen.texts.custNoCreditHistory
    }

    Flickable {
        id: page
        visible: payment.loaded
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        contentHeight: column.implicitHeight + 2 * Theme.space.md
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(page.width - 2 * Theme.space.md, Theme.customers.contentWidth)
            x: (page.width - width) / 2
            spacing: Theme.space.md

            QiroText { text: screen.texts.custRecordPayment; textStyle: Theme.heading2 }

            QiroCard {
                objectName: "creditSummaryCard"
                Layout.fillWidth: true
                accentColor: payment.settled ? Theme.success : Theme.error
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.space.sm
                    QiroText { text: payment.customerName; textStyle: Theme.heading4 }
                    QiroText {
                        visible: payment.customerPhone !== ""
                        text: payment.customerPhone
                        textStyle: Theme.mono(14)
                        color: Theme.grey
                    }
                    Rectangle { Layout.fillWidth: true; height: Theme.divider.thickness; color: Theme.divider.color }
                    SummaryRow { label: screen.texts.custOriginalCredit; value: payment.originalText }
                    SummaryRow { label: screen.texts.custAlreadyPaid; value: payment.paidText; valueColor: Theme.success }
                    Rectangle { Layout.fillWidth: true; height: Theme.divider.thickness; color: Theme.divider.color }
                    QiroText { text: screen.texts.custRemainingBalance; textStyle: Theme.caption; color: Theme.grey }
                    QiroText {
                        objectName: "creditRemaining"
                        text: payment.settled ? screen.texts.custFullySettled : payment.remainingText
                        textStyle: Theme.currency(Theme.customers.bigAmount, payment.settled ? Theme.success : Theme.accent)
                    }
                }
            }

            QiroButton {
                objectName: "creditShareReceipt"
                Layout.fillWidth: true
                visible: payment.hasPayment
                label: screen.texts.custShareReceipt
                icon: String.fromCodePoint(0xE8B0)
                isOutlined: true
                isLoading: payment.sharing
                onPressed: payment.shareReceipt()
            }

            QiroButton {
                objectName: "creditSettledBack"
                Layout.fillWidth: true
                visible: payment.settled
                label: screen.texts.custBack
                onPressed: Router.popPage()
            }

            ColumnLayout {
                objectName: "creditPaymentForm"
                Layout.fillWidth: true
                visible: !payment.settled
                spacing: Theme.space.smd
                QiroTextField {
                    id: amountField
                    objectName: "paymentAmountField"
                    Layout.fillWidth: true
                    label: screen.texts.custAmountNow
                    inputMethodHints: Qt.ImhDigitsOnly
                    textStyle: Theme.mono(16)
                }
                QiroText { text: screen.texts.custPaymentMethod.toUpperCase(); textStyle: Theme.labelSmall; color: Theme.grey }
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.space.sm
                    Repeater {
                        model: [
                            { id: "cash", label: screen.texts.custCash },
                            { id: "momo_mtn", label: screen.texts.custMtn },
                            { id: "momo_orange", label: screen.texts.custOrange }
                        ]
                        delegate: QiroFilterChip {
                            required property var modelData
                            objectName: "paymentMethod_" + modelData.id
                            label: modelData.label
                            selected: payment.method === modelData.id
                            onTap: payment.method = modelData.id
                        }
                    }
                }
                QiroTextField {
                    id: notesField
                    objectName: "paymentNotesField"
                    Layout.fillWidth: true
                    label: screen.texts.custNotesOptional
                }
                QiroButton {
                    objectName: "payFullAmount"
                    Layout.fillWidth: true
                    label: screen.texts.custPayFull
                    color: Theme.success
                    enabled: payment.canCollect
                    isLoading: payment.saving
                    onPressed: {
                        Haptics.medium()
                        payment.payFull(notesField.text)
                    }
                }
                QiroButton {
                    objectName: "payPartialAmount"
                    Layout.fillWidth: true
                    label: screen.texts.custPayPartial
                    color: Theme.warning
                    isOutlined: true
                    enabled: payment.canCollect
                    isLoading: payment.saving
                    onPressed: {
                        Haptics.medium()
                        payment.payPartial(amountField.text, notesField.text)
                    }
                }
                QiroText {
                    objectName: "collectDenied"
                    Layout.fillWidth: true
                    visible: !payment.canCollect
                    wrapMode: Text.WordWrap
                    text: screen.texts.custCollectDenied
                    textStyle: Theme.bodySmall
                    color: Theme.error
                }
            }
            Item { Layout.preferredHeight: Theme.space.md }
        }
    }
}
