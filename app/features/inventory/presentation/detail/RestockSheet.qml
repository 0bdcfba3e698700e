import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design
import Qiro.Inventory

// "Restock": the current stock, the quantity to add, "Price changed?" with
// the batch's total cost and its preview, an optional note and "Confirm
// Restock" (a quantity of at least 1).
DetailSheet {
    id: sheet
    objectName: "restockSheet"
    required property var detail
    required property var texts
    property alias sheetState: restock
    title: texts.pdRestock

    RestockSheetState {
        id: restock
        detail: sheet.detail
        onCloseRequested: sheet.close()
    }

    QiroText { objectName: "currentStock"; text: restock.currentStockText; color: Theme.grey }
    QiroTextField {
        id: quantityField
        objectName: "quantityField"
        Layout.fillWidth: true
        label: sheet.texts.pdQuantityToAdd
        inputMethodHints: Qt.ImhDigitsOnly
        text: restock.quantityText
        onTextEdited: (value) => { restock.quantityText = value; if (text !== restock.quantityText) text = restock.quantityText }
    }
    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            QiroText { text: sheet.texts.pdPriceChanged; textStyle: Theme.label }
            QiroText { Layout.fillWidth: true; wrapMode: Text.WordWrap; text: sheet.texts.pdPriceChangedHint; textStyle: Theme.bodySmall; color: Theme.grey }
        }
        Basic.Switch {
            objectName: "priceChangedSwitch"
            checked: restock.priceChanged
            onToggled: restock.priceChanged = checked
        }
    }
    QiroTextField {
        id: batchField
        objectName: "batchField"
        visible: restock.priceChanged
        Layout.fillWidth: true
        label: sheet.texts.pdBatchCost
        hint: sheet.texts.pdBatchCostHint
        inputMethodHints: Qt.ImhDigitsOnly
        text: restock.batchText
        onTextEdited: (value) => { restock.batchText = value; if (text !== restock.batchText) text = restock.batchText }
    }
    QiroText {
        objectName: "amountError"
        visible: restock.amountError !== ""
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        text: restock.amountError
        textStyle: Theme.bodySmall
        color: Theme.error
    }
    Rectangle {
        objectName: "restockPreview"
        visible: restock.showPreview
        Layout.fillWidth: true
        implicitHeight: preview.implicitHeight + 2 * Theme.space.md
        radius: Theme.radius.box
        color: Theme.alpha(Theme.info, ProductDetailTheme.tintAlpha)
        ColumnLayout {
            id: preview
            anchors.fill: parent
            anchors.margins: Theme.space.md
            spacing: ProductDetailTheme.rowGap
            RowLayout {
                QiroText { Layout.fillWidth: true; text: sheet.texts.pdNewUnitCost; color: Theme.grey }
                QiroText { objectName: "previewNewCost"; text: restock.newUnitCostText; textStyle: Theme.label }
            }
            RowLayout {
                QiroText { Layout.fillWidth: true; text: sheet.texts.pdOldUnitCost; color: Theme.grey }
                QiroText { text: restock.oldUnitCostText; textStyle: Theme.label }
            }
            RowLayout {
                QiroText { Layout.fillWidth: true; text: sheet.texts.pdAverageUnitCost; textStyle: Theme.label }
                QiroText { objectName: "previewAverage"; text: restock.averageCostText; textStyle: Theme.currency(ProductDetailTheme.amountSize) }
            }
            RowLayout {
                QiroText { Layout.fillWidth: true; text: sheet.texts.pdNewUnitProfit; color: Theme.grey }
                QiroText { text: restock.newProfitText; textStyle: Theme.label; color: restock.newProfitNegative ? Theme.error : Theme.success }
            }
        }
    }
    QiroTextField {
        objectName: "noteField"
        Layout.fillWidth: true
        label: sheet.texts.pdNoteOptional
        text: restock.noteText
        onTextEdited: (value) => restock.noteText = value
    }
    QiroButton {
        objectName: "confirmRestockButton"
        implicitHeight: ProductDetailTheme.sheetButtonHeight
        label: sheet.texts.pdConfirmRestock
        enabled: restock.canConfirm
        opacity: restock.canConfirm || restock.submitting ? 1 : ProductDetailTheme.disabledOpacity
        isLoading: restock.submitting
        onPressed: restock.confirm()
    }
}
