import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Invoices

// One invoice: its state and due day, customer, lines, totals, where to pay
// and notes; Share, and for an unpaid invoice Cancel and Mark as paid, each
// after a question. Every rule is the state's.
Item {
    id: screen
    objectName: "invoiceDetailScreen"
    property string invoiceId: ""
    property var texts: AppTexts.current
    readonly property alias detailState: detail

    InvoiceDetailState {
        id: detail
        objectName: "invoiceDetailState"
        invoiceId: screen.invoiceId
        onSnack: (message, color) => SnackBar.show(screen, message, color)
        onConfirmMarkPaidRequested: settleDialog.open()
        onConfirmCancelRequested: cancelDialog.open()
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    QiroLoading { anchors.centerIn: parent; visible: !detail.loaded && !detail.missing }

    RowLayout {
        id: appBar
        visible: detail.loaded || detail.missing
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.pos.appBarHeight
        anchors.leftMargin: Theme.space.sm
        anchors.rightMargin: Theme.space.sm
        spacing: Theme.space.sm
        QiroBackButton { canGoBack: Router.canPopPage(); visible: canGoBack; onPressed: Router.popPage() }
        QiroText { Layout.fillWidth: true; text: detail.title; textStyle: Theme.heading3; elide: Text.ElideRight }
        Basic.ToolButton {
            objectName: "invoiceShare"
            // On the bar itself, in either theme: no toolkit fill behind the icon.
            background: Item {}
            visible: detail.loaded
            enabled: !detail.busy
            Basic.ToolTip.visible: hovered
            Basic.ToolTip.text: screen.texts.invcShare
            contentItem: QiroIcon { glyph: String.fromCodePoint(0xE80D); size: Theme.size.smallIcon; color: Theme.accent }
            onClicked: detail.share()
        }
    }

    QiroEmptyState {
        objectName: "invoiceMissing"
        anchors.centerIn: parent
        visible: detail.missing
        icon: String.fromCodePoint(0xE8B0)
        title: screen.texts.invcEmptyTitle
    }

    Flickable {
        id: scroll
        visible: detail.loaded
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: bottomBar.visible ? bottomBar.top : parent.bottom }
        contentHeight: content.implicitHeight + Theme.space.xl
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        ColumnLayout {
            id: content
            x: RouterViews.contentInset(screen.width)
            width: scroll.width - 2 * x
            spacing: Theme.space.md

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.space.sm
                Rectangle {
                    objectName: "invoiceStatus"
                    implicitWidth: statusLabel.implicitWidth + 2 * Theme.space.smd
                    implicitHeight: statusLabel.implicitHeight + 2 * Theme.space.xs
                    radius: height / 2
                    color: Qt.rgba(Qt.color(detail.statusColor).r, Qt.color(detail.statusColor).g, Qt.color(detail.statusColor).b, 0.12)
                    QiroText {
                        id: statusLabel
                        anchors.centerIn: parent
                        text: detail.statusText
                        color: detail.statusColor
                        textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                    }
                }
                Item { Layout.fillWidth: true }
                QiroText { objectName: "invoiceDue"; visible: detail.dueText !== ""; text: detail.dueText; textStyle: Theme.bodySmall; color: Theme.grey }
            }

            QiroCard {
                Layout.fillWidth: true
                visible: detail.hasCustomer
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.space.xs
                    QiroText { text: detail.customerName; textStyle: Theme.restyle(Theme.label, { weight: Font.Bold }) }
                    QiroText { visible: detail.customerPhone !== ""; text: detail.customerPhone; textStyle: Theme.bodySmall }
                    QiroText { visible: detail.customerAddress !== ""; text: detail.customerAddress; textStyle: Theme.bodySmall }
                }
            }

            QiroText { text: screen.texts.invcItems; textStyle: Theme.heading4 }
            Repeater {
                model: detail.lines
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    QiroText { Layout.fillWidth: true; text: modelData.label; elide: Text.ElideRight }
                    QiroText { text: modelData.amount; textStyle: Theme.currency(14) }
                }
            }
            Rectangle { Layout.fillWidth: true; height: Theme.size.hairline; color: Theme.divider.color }
            RowLayout {
                Layout.fillWidth: true
                QiroText { Layout.fillWidth: true; text: screen.texts.invcSubtotal }
                QiroText { text: detail.subtotalText; textStyle: Theme.currency(14) }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: detail.hasDiscount
                QiroText { Layout.fillWidth: true; text: screen.texts.invcDiscount }
                QiroText { text: detail.discountText; textStyle: Theme.currency(14) }
            }
            RowLayout {
                Layout.fillWidth: true
                QiroText { Layout.fillWidth: true; text: screen.texts.invcTotal; textStyle: Theme.restyle(Theme.label, { weight: Font.Bold }) }
                QiroText { objectName: "invoiceTotal"; text: detail.totalText; textStyle: Theme.currency(18); color: Theme.accent }
            }

            Rectangle {
                objectName: "invoicePayInto"
                Layout.fillWidth: true
                implicitHeight: payInto.implicitHeight + 2 * Theme.space.md
                radius: Theme.card.radius
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08)
                ColumnLayout {
                    id: payInto
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.space.md }
                    spacing: Theme.space.xs
                    QiroText { text: screen.texts.invcPayInto; textStyle: Theme.caption; color: Theme.grey }
                    QiroText { text: detail.methodLabel; textStyle: Theme.restyle(Theme.label, { weight: Font.Bold }) }
                    Repeater {
                        model: detail.accountLines
                        delegate: QiroText { required property string modelData; text: modelData; textStyle: Theme.bodyMedium }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: detail.notes !== ""
                spacing: Theme.space.xs
                QiroText { text: screen.texts.invcNotes; textStyle: Theme.heading4 }
                QiroText { Layout.fillWidth: true; text: detail.notes; wrapMode: Text.WordWrap }
            }

            QiroText {
                Layout.fillWidth: true
                visible: detail.unpaid
                text: screen.texts.invcHeld
                textStyle: Theme.bodySmall
                color: Theme.grey
                wrapMode: Text.WordWrap
            }
        }
    }

    RowLayout {
        id: bottomBar
        visible: detail.unpaid
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors.leftMargin: RouterViews.contentInset(screen.width)
        anchors.rightMargin: RouterViews.contentInset(screen.width)
        anchors.bottomMargin: Theme.space.lg
        spacing: Theme.space.smd
        QiroButton {
            objectName: "invoiceCancel"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: screen.texts.invcCancelInvoice
            isOutlined: true
            textColor: Theme.error
            enabled: !detail.busy
            onPressed: detail.cancelTapped()
        }
        QiroButton {
            objectName: "invoiceMarkPaid"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            label: screen.texts.invcMarkPaid
            enabled: !detail.busy
            isLoading: detail.busy
            onPressed: detail.markPaidTapped()
        }
    }

    QiroConfirmDialog {
        id: settleDialog
        objectName: "invoiceSettleDialog"
        heading: screen.texts.invcSettleTitle
        message: screen.texts.invcSettleMessage
        confirmLabel: screen.texts.invcMarkPaid
        cancelLabel: screen.texts.invcDialogCancel
        onConfirmed: detail.confirmMarkPaid()
    }
    QiroConfirmDialog {
        id: cancelDialog
        objectName: "invoiceCancelDialog"
        heading: screen.texts.invcCancelTitle
        message: screen.texts.invcCancelMessage
        confirmLabel: screen.texts.invcCancelInvoice
        cancelLabel: screen.texts.invcDialogCancel
        destructive: true
        onConfirmed: detail.confirmCancel()
    }
}
