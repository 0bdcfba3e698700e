import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Inventory

// "Edit Pricing": cost, selling and minimum price (digits, the store's
// currency symbol after each), the profit preview once cost and selling are
// both above 0, and "Update Pricing" (cost and selling at least 1).
DetailSheet {
    id: sheet
    objectName: "pricingSheet"
    required property var detail
    required property var texts
    property alias sheetState: pricing
    title: texts.pdEditPricing

    PricingSheetState {
        id: pricing
        detail: sheet.detail
        onCloseRequested: sheet.close()
    }

    component MoneyField: QiroTextField {
        id: moneyField
        property string stateText
        signal typed(string value)
        Layout.fillWidth: true
        inputMethodHints: Qt.ImhDigitsOnly
        text: stateText
        onTextEdited: (value) => { moneyField.typed(value); if (text !== stateText) text = stateText }
        suffix: QiroText { text: pricing.currencySymbol; color: Theme.grey }
    }

    MoneyField { objectName: "costField"; label: sheet.texts.pdCostPrice; stateText: pricing.costText; onTyped: (v) => pricing.costText = v }
    MoneyField { objectName: "sellingField"; label: sheet.texts.pdSellingPrice; stateText: pricing.sellingText; onTyped: (v) => pricing.sellingText = v }
    MoneyField {
        objectName: "minField"
        label: sheet.texts.pdMinPriceOptional
        hint: sheet.texts.pdMinPriceHint
        stateText: pricing.minText
        onTyped: (v) => pricing.minText = v
    }
    QiroText {
        objectName: "amountError"
        visible: pricing.amountError !== ""
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        text: pricing.amountError
        textStyle: Theme.bodySmall
        color: Theme.error
    }

    Rectangle {
        objectName: "pricingPreview"
        visible: pricing.showPreview
        Layout.fillWidth: true
        implicitHeight: preview.implicitHeight + 2 * Theme.space.md
        radius: Theme.radius.box
        readonly property color tone: pricing.profitNegative ? Theme.error : Theme.success
        color: Theme.alpha(tone, ProductDetailTheme.tintAlpha)
        border.width: Theme.size.hairline
        border.color: Theme.alpha(tone, ProductDetailTheme.borderAlpha)
        ColumnLayout {
            id: preview
            anchors.fill: parent
            anchors.margins: Theme.space.md
            spacing: ProductDetailTheme.rowGap
            RowLayout {
                QiroText { Layout.fillWidth: true; text: sheet.texts.pdProfitPerUnit; color: Theme.grey }
                QiroText { objectName: "previewProfit"; text: pricing.profitText; textStyle: Theme.label; color: pricing.profitNegative ? Theme.error : Theme.success }
            }
            RowLayout {
                QiroText { Layout.fillWidth: true; text: sheet.texts.pdMargin; color: Theme.grey }
                QiroText {
                    objectName: "previewMargin"
                    text: pricing.marginText
                    textStyle: Theme.label
                    color: pricing.marginTone === "success" ? Theme.success : pricing.marginTone === "warning" ? Theme.warning : Theme.error
                }
            }
            RowLayout {
                QiroText { Layout.fillWidth: true; text: pricing.totalLabel; textStyle: Theme.label }
                QiroText { objectName: "previewTotal"; text: pricing.totalText; textStyle: Theme.currency(ProductDetailTheme.amountSize); color: pricing.profitNegative ? Theme.error : Theme.success }
            }
        }
    }

    QiroButton {
        objectName: "updatePricingButton"
        implicitHeight: ProductDetailTheme.sheetButtonHeight
        label: sheet.texts.pdUpdatePricing
        enabled: pricing.canSave
        opacity: pricing.canSave || pricing.saving ? 1 : ProductDetailTheme.disabledOpacity
        isLoading: pricing.saving
        onPressed: pricing.save()
    }
}
