import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Inventory

// The device's stock ledger of one product (route /stock-history): the count
// now, a warning with "Correct the count" when the movements add up to
// another number, and the newest 100 movements.
Rectangle {
    id: screen
    objectName: "stockLedgerScreen"
    color: Theme.scaffold

    property string productId: ""
    property string storeId: ""
    property string productName: ""
    property var texts: AppTexts.current
    property alias ledgerState: ledger

    StockLedgerState {
        id: ledger
        objectName: "stockLedgerState"
        productId: screen.productId
        storeId: screen.storeId
        productName: screen.productName
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : undefined)
    }

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * ProductDetailTheme.pageSide, ProductDetailTheme.maxWidth)
        spacing: Theme.space.smd

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton { objectName: "backButton"; canGoBack: Router.depth > 1; onPressed: Router.popPage() }
            QiroText { Layout.fillWidth: true; elide: Text.ElideRight; text: screen.texts.slTitle; textStyle: Theme.appBar.title }
        }
        QiroLoading {
            objectName: "ledgerLoading"
            visible: ledger.loading
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.space.xxl
            size: Theme.size.loader
        }
        Item { visible: ledger.loading; Layout.fillHeight: true }

        ListView {
            id: list
            objectName: "ledgerList"
            visible: !ledger.loading
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: ProductDetailTheme.listGap
            model: ledger.movements
            header: ColumnLayout {
                width: list.width
                spacing: Theme.space.smd
                QiroText { objectName: "ledgerName"; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: screen.productName; textStyle: Theme.heading3 }
                QiroText { objectName: "ledgerCount"; text: ledger.countText; textStyle: Theme.bodyMedium; color: Theme.grey }
                Rectangle {
                    objectName: "mismatchCard"
                    visible: ledger.mismatch
                    Layout.fillWidth: true
                    implicitHeight: mismatch.implicitHeight + 2 * Theme.space.md
                    radius: Theme.radius.box
                    color: Theme.alpha(Theme.warning, ProductDetailTheme.tintAlpha)
                    border.width: Theme.size.hairline
                    border.color: Theme.alpha(Theme.warning, ProductDetailTheme.borderAlpha)
                    ColumnLayout {
                        id: mismatch
                        anchors.fill: parent
                        anchors.margins: Theme.space.md
                        spacing: Theme.space.sm
                        RowLayout {
                            spacing: Theme.space.sm
                            QiroIcon { glyph: "\ue002"; size: Theme.size.smallIcon; color: Theme.warning }
                            QiroText { Layout.fillWidth: true; wrapMode: Text.WordWrap; text: screen.texts.slMismatchTitle; textStyle: Theme.label; color: Theme.warning }
                        }
                        QiroText { objectName: "mismatchText"; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: ledger.mismatchText; textStyle: Theme.bodySmall }
                        QiroButton {
                            objectName: "correctButton"
                            implicitHeight: ProductDetailTheme.actionHeight
                            isOutlined: true
                            color: Theme.warning
                            label: screen.texts.slCorrect
                            onPressed: correctDialog.open()
                        }
                    }
                }
                QiroEmptyState {
                    objectName: "ledgerEmpty"
                    visible: ledger.movements.length === 0
                    Layout.fillWidth: true
                    icon: "\ue889"
                    title: screen.texts.shEmptyTitle
                    message: screen.texts.shEmptyMessage
                }
                Item { implicitHeight: Theme.space.xs }
            }
            delegate: QiroCard {
                id: row
                required property var modelData
                required property int index
                objectName: "ledgerRow_" + index
                width: ListView.view.width
                padding: Theme.space.md
                RowLayout {
                    width: parent.width
                    spacing: Theme.space.smd
                    QiroIcon { glyph: row.modelData.glyph; size: Theme.size.icon; color: Theme.grey }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.space.xxs
                        QiroText { objectName: "ledgerLabel"; Layout.fillWidth: true; text: row.modelData.label; textStyle: Theme.label }
                        QiroText { visible: row.modelData.timeText !== ""; text: row.modelData.timeText; textStyle: Theme.bodySmall; color: Theme.grey }
                        QiroText { visible: row.modelData.note !== ""; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: row.modelData.note; textStyle: Theme.bodySmall; color: Theme.grey }
                    }
                    QiroText {
                        objectName: "ledgerDelta"
                        text: row.modelData.deltaText
                        textStyle: Theme.currency(ProductDetailTheme.amountSize)
                        color: row.modelData.positive ? Theme.success : Theme.error
                    }
                }
            }
        }
    }

    DetailDialog {
        id: correctDialog
        objectName: "correctDialog"
        title: screen.texts.slCorrectTitle
        body: ledger.correctQuestion
        cancelText: screen.texts.pdCancel
        confirmText: screen.texts.slCorrect
        confirmColor: Theme.accent
        onConfirmed: ledger.correct()
    }
}
