import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Sales

// The store's newest sales and swaps, narrowed by a period; a sale opens its
// details with its documents and refund. Every rule is the state's.
Item {
    id: screen
    objectName: "transactionsScreen"

    property var texts: AppTexts.current
    readonly property alias ledgerState: ledger

    TransactionsState {
        id: ledger
        objectName: "transactionsState"
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : Theme.success)
        onDetailsChanged: {
            if (ledger.detailsOpen && !details.opened) details.open()
            else if (!ledger.detailsOpen && details.opened) details.close()
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    RowLayout {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.pos.appBarHeight
        anchors.leftMargin: Theme.space.sm
        spacing: Theme.space.sm
        QiroBackButton {
            objectName: "transactionsBack"
            canGoBack: Router.canPopPage()
            visible: canGoBack
            onPressed: Router.popPage()
        }
        QiroText {
            Layout.fillWidth: true
            text: screen.texts.ledgerTitle
            textStyle: Theme.heading3
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }

        QiroEmptyState {
            objectName: "transactionsNoStore"
            anchors.centerIn: parent
            visible: ledger.emptyKind === "noStore"
            icon: String.fromCodePoint(0xE8D1)
            title: screen.texts.ledgerNoStoreTitle
            message: screen.texts.ledgerNoStoreMessage
        }
        QiroLoading {
            anchors.centerIn: parent
            visible: ledger.hasStore && ledger.loading
        }
        QiroEmptyState {
            objectName: "transactionsEmpty"
            anchors.centerIn: parent
            visible: ledger.emptyKind === "empty"
            icon: String.fromCodePoint(0xE8B0)
            title: screen.texts.ledgerNoResults
            message: screen.texts.ledgerEmptyMessage
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Theme.pos.sideMargin
            visible: ledger.hasStore && !ledger.loading && ledger.emptyKind !== "empty"
            spacing: Theme.space.smd

            // The filter bar.
            RowLayout {
                spacing: Theme.space.sm
                QiroFilterChip {
                    objectName: "transactionsFilterPill"
                    label: ledger.filterLabel
                    selected: ledger.filterSet
                    onTap: periodSheet.open()
                }
                QiroIcon {
                    objectName: "transactionsClearFilter"
                    visible: ledger.filterSet
                    glyph: String.fromCodePoint(0xE5CD)
                    size: Theme.size.smallIcon
                    color: Theme.textColor
                    Basic.ToolTip.text: screen.texts.ledgerClearFilter
                    MouseArea { anchors.fill: parent; onClicked: ledger.clearFilter() }
                }
                Item { Layout.fillWidth: true }
            }

            QiroEmptyState {
                objectName: "transactionsNoMatch"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: ledger.emptyKind === "noMatch"
                icon: String.fromCodePoint(0xE916)
                title: screen.texts.ledgerNoResults
                message: screen.texts.ledgerNoMatchMessage
            }

            ListView {
                id: list
                objectName: "transactionsList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: ledger.emptyKind === ""
                clip: true
                spacing: Theme.space.smd - 2
                model: ledger.rows
                delegate: LedgerRow {
                    required property var modelData
                    required property int index
                    width: list.width
                    row: modelData
                    texts: screen.texts
                    onOpened: { Haptics.light(); ledger.openDetails(modelData.id) }
                    onShared: ledger.shareReceipt(modelData.id)
                    onReprinted: ledger.reprintSwap(modelData.id)
                }
            }
        }
    }

    // ---- the period sheet ----
    LedgerSheet {
        id: periodSheet
        objectName: "transactionsPeriodSheet"
        body: ColumnLayout {
            spacing: Theme.space.smd
            QiroText { text: screen.texts.ledgerFilterByDate; textStyle: Theme.heading4 }
            Repeater {
                model: [{ key: "today", label: screen.texts.ledgerToday },
                        { key: "yesterday", label: screen.texts.ledgerYesterday },
                        { key: "thisWeek", label: screen.texts.ledgerThisWeek },
                        { key: "thisMonth", label: screen.texts.ledgerThisMonth },
                        { key: "last30", label: screen.texts.ledgerLast30 }]
                delegate: LedgerSheetRow {
                    required property var modelData
                    objectName: "transactionsPeriod_" + modelData.key
                    Layout.fillWidth: true
                    label: modelData.label
                    onTapped: { periodSheet.close(); ledger.setQuickPeriod(modelData.key) }
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: Theme.size.hairline; color: Theme.divider.color }
            LedgerSheetRow {
                objectName: "transactionsCustomRange"
                Layout.fillWidth: true
                label: screen.texts.ledgerCustomRange
                onTapped: { periodSheet.close(); ledger.clearRangeError(); rangeSheet.open() }
            }
        }
    }

    // ---- the typed range ----
    LedgerSheet {
        id: rangeSheet
        objectName: "transactionsRangeSheet"
        onClosed: ledger.clearRangeError()
        body: ColumnLayout {
            spacing: Theme.space.smd
            Connections {
                target: rangeSheet
                function onOpened() { fromField.text = ledger.rangeFromText; toField.text = ledger.rangeToText }
            }
            QiroText { text: screen.texts.ledgerTypeRange; textStyle: Theme.heading4 }
            QiroText { text: screen.texts.ledgerFrom; textStyle: Theme.bodyMedium }
            QiroTextField {
                id: fromField
                objectName: "transactionsRangeFrom"
                Layout.fillWidth: true
                hint: screen.texts.ledgerDateHint
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: t => { const shown = ledger.slashDate(t); if (shown !== t) fromField.text = shown }
            }
            QiroText { text: screen.texts.ledgerTo; textStyle: Theme.bodyMedium }
            QiroTextField {
                id: toField
                objectName: "transactionsRangeTo"
                Layout.fillWidth: true
                hint: screen.texts.ledgerDateHint
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: t => { const shown = ledger.slashDate(t); if (shown !== t) toField.text = shown }
            }
            QiroText {
                objectName: "transactionsRangeError"
                visible: ledger.rangeError !== ""
                text: ledger.rangeError
                color: Theme.error
                textStyle: Theme.bodySmall
            }
            QiroButton {
                objectName: "transactionsRangeApply"
                Layout.fillWidth: true
                label: screen.texts.ledgerApply
                onPressed: if (ledger.applyTypedRange(fromField.text, toField.text)) rangeSheet.close()
            }
            QiroButton {
                objectName: "transactionsUseCalendar"
                Layout.fillWidth: true
                label: screen.texts.ledgerUseCalendar
                isOutlined: true
                onPressed: { rangeSheet.close(); calendarSheet.open() }
            }
        }
    }

    // ---- the calendar ----
    LedgerSheet {
        id: calendarSheet
        objectName: "transactionsCalendarSheet"
        body: ColumnLayout {
            spacing: Theme.space.smd
            QiroText { text: screen.texts.ledgerCalendarHelp; textStyle: Theme.heading4 }
            LedgerRangePicker {
                id: picker
                Layout.fillWidth: true
                firstDate: ledger.calendarFirst
                onPicked: (first, last) => { calendarSheet.close(); ledger.setCalendarRange(first, last) }
            }
        }
    }

    // ---- the sale details ----
    LedgerSheet {
        id: details
        objectName: "transactionsDetailsSheet"
        onClosed: ledger.closeDetails()
        body: ColumnLayout {
            spacing: Theme.space.smd
            QiroText { objectName: "detailsTitle"; text: ledger.detailsTitle; textStyle: Theme.heading4; Layout.fillWidth: true; elide: Text.ElideRight }
            QiroText { text: ledger.detailsTime; textStyle: Theme.bodySmall }
            QiroLoading { visible: ledger.detailsLoading; Layout.alignment: Qt.AlignHCenter }
            QiroText {
                objectName: "detailsNoItems"
                visible: !ledger.detailsLoading && ledger.detailsItems.length === 0
                text: screen.texts.ledgerItemsMissing
                textStyle: Theme.bodyMedium
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
            }
            ListView {
                objectName: "detailsItems"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, screen.height * 0.35)
                visible: ledger.detailsItems.length > 0
                clip: true
                model: ledger.detailsItems
                delegate: RowLayout {
                    required property var modelData
                    width: ListView.view.width
                    height: Theme.pos.rowHeight
                    QiroText { Layout.fillWidth: true; text: modelData.name; elide: Text.ElideRight }
                    QiroText { text: modelData.quantityText }
                    QiroText { text: modelData.totalText }
                }
            }
            QiroCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    RowLayout { QiroText { Layout.fillWidth: true; text: screen.texts.ledgerItems } QiroText { text: ledger.detailsItemCount } }
                    RowLayout { QiroText { Layout.fillWidth: true; text: screen.texts.ledgerSubtotal } QiroText { text: ledger.detailsSubtotal } }
                    RowLayout {
                        visible: ledger.detailsDiscount !== ""
                        QiroText { Layout.fillWidth: true; text: screen.texts.ledgerDiscount }
                        QiroText { text: ledger.detailsDiscount; color: Theme.accent }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: Theme.size.hairline; color: Theme.divider.color }
                    RowLayout {
                        QiroText { Layout.fillWidth: true; text: screen.texts.ledgerGrandTotal; textStyle: Theme.heading4 }
                        QiroText { objectName: "detailsGrandTotal"; text: ledger.detailsGrandTotal; textStyle: Theme.heading4 }
                    }
                }
            }
            QiroButton {
                objectName: "detailsShareReceipt"
                Layout.fillWidth: true
                label: screen.texts.ledgerShareReceipt
                isLoading: ledger.detailsSharingReceipt
                onPressed: { const sale = detailsSale(); details.close(); ledger.shareReceipt(sale) }
            }
            QiroButton {
                objectName: "detailsShareInvoice"
                Layout.fillWidth: true
                visible: ledger.canInvoice
                label: screen.texts.ledgerShareInvoice
                isOutlined: true
                isLoading: ledger.detailsSharingInvoice
                onPressed: { const sale = detailsSale(); details.close(); ledger.shareInvoice(sale) }
            }
            QiroButton {
                objectName: "detailsRefund"
                Layout.fillWidth: true
                visible: ledger.refundState !== ""
                enabled: ledger.refundState === "available"
                label: ledger.refundState === "refunded" ? screen.texts.refundAlready : screen.texts.refundButton
                color: ledger.refundState === "refunded" ? Theme.saleDone.chipGrey : Theme.error
                isOutlined: true
                isLoading: ledger.refundBusy
                onPressed: refundDialog.open()
            }
            QiroText {
                objectName: "detailsRefundVoid"
                visible: ledger.refundVoidNote !== ""
                text: ledger.refundVoidNote
                textStyle: Theme.bodySmall
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
            }
        }
    }

    // The sale shown in the details sheet, from its title's id.
    property string openSaleId: ""
    function detailsSale() { return screen.openSaleId }
    Connections {
        target: ledger
        function onDetailsChanged() {
            if (ledger.detailsOpen) {
                const prefix = screen.texts.ledgerReceiptNo
                screen.openSaleId = ledger.detailsTitle.substring(prefix.length)
            }
        }
    }

    // ---- the refund dialog ----
    Basic.Dialog {
        id: refundDialog
        objectName: "refundDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(screen.width - 2 * Theme.size.pageMargin, Theme.size.content)
        padding: Theme.quantitySheet.padding
        background: Rectangle {
            radius: Theme.pos.sheetRadius
            color: Theme.bottomSheet.color
        }
        header: QiroText {
            topPadding: Theme.quantitySheet.padding
            leftPadding: Theme.quantitySheet.padding
            rightPadding: Theme.quantitySheet.padding
            text: screen.texts.refundTitle
            textStyle: Theme.heading4
            wrapMode: Text.WordWrap
        }
        // Its content is built when it first opens, not with the page.
        onAboutToShow: refundContent.active = true
        contentItem: Loader {
            id: refundContent
            active: false
            sourceComponent: ColumnLayout {
                spacing: Theme.space.smd
                Connections {
                    target: refundDialog
                    function onOpened() { reasonField.text = ""; restockSwitch.checked = true }
                }
                QiroText { Layout.fillWidth: true; text: ledger.refundDialogText; wrapMode: Text.WordWrap }
                QiroTextField {
                    id: reasonField
                    objectName: "refundReason"
                    Layout.fillWidth: true
                    label: screen.texts.refundReasonLabel
                    hint: screen.texts.refundReasonHint
                    onTextEdited: t => { if (t.length > 120) reasonField.text = t.substring(0, 120) }
                }
                RowLayout {
                    ColumnLayout {
                        Layout.fillWidth: true
                        QiroText { text: screen.texts.refundRestock; textStyle: Theme.bodyMedium }
                        QiroText { Layout.fillWidth: true; text: screen.texts.refundRestockLine; textStyle: Theme.bodySmall; wrapMode: Text.WordWrap }
                    }
                    Basic.Switch { id: restockSwitch; objectName: "refundRestock"; checked: true }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    QiroButton {
                        objectName: "refundCancel"
                        label: screen.texts.refundCancel
                        isOutlined: true
                        onPressed: refundDialog.close()
                    }
                    QiroButton {
                        objectName: "refundConfirm"
                        label: screen.texts.refundConfirm
                        color: Theme.error
                        onPressed: { refundDialog.close(); ledger.refund(reasonField.text, restockSwitch.checked) }
                    }
                }
            }
        }
    }
}
