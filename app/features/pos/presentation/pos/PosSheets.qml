import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// Every sheet and dialog of the point of sale, each shown while the state
// names it: the handset picker, the price sheet, the quantity sheet, the
// service price prompt, the discount sheet with its below-minimum dialog,
// the customer sheet and the payment-method sheet. Each is built the first
// time the state asks for it and kept from then on, so that opening the
// point of sale does not build sheets that may never show.
Item {
    id: sheets
    required property var pos
    required property var texts

    // Builds its sheet once `wanted` first holds, and keeps it; the sheet,
    // once complete, opens itself when the state still asks for it.
    component OnFirstUse: Loader {
        required property bool wanted
        default property Component sheet
        sourceComponent: sheet
        active: false
        onWantedChanged: if (wanted) active = true
        Component.onCompleted: if (wanted) active = true
    }

    // ---- handset picker ----
    OnFirstUse {
        wanted: sheets.pos.sheet === "unitPicker"
        PosSheet {
            objectName: "posUnitPicker"
            pos: sheets.pos
            name: "unitPicker"
            RowLayout {
                Layout.fillWidth: true
                QiroText { Layout.fillWidth: true; text: sheets.texts.posChooseDevice; textStyle: Theme.heading4 }
                PosIconButton { objectName: "posUnitPickerClose"; glyph: String.fromCodePoint(0xE5CD); onClicked: sheets.pos.dismissSheet() }
            }
            QiroText { Layout.fillWidth: true; wrapMode: Text.WordWrap; text: sheets.texts.posChooseDeviceHint; color: Theme.grey }
            Repeater {
                model: sheets.pos.pickerUnits
                delegate: QiroPressable {
                    id: unitRow
                    required property var modelData
                    required property int index
                    objectName: "posUnit_" + index
                    Layout.fillWidth: true
                    implicitHeight: Theme.size.sheetRow + Theme.space.sm
                    haptic: true
                    onTapped: sheets.pos.pickUnit(modelData.unitId)
                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius.box
                        border.color: Theme.line
                        color: "transparent"
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: Theme.space.smd
                            QiroIcon { glyph: String.fromCodePoint(0xE32C); color: Theme.accent }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                QiroText { Layout.fillWidth: true; text: unitRow.modelData.title; textStyle: Theme.label; elide: Text.ElideRight }
                                QiroText { Layout.fillWidth: true; visible: unitRow.modelData.subtitle !== ""; text: unitRow.modelData.subtitle; textStyle: Theme.bodySmall; color: Theme.grey; elide: Text.ElideRight }
                            }
                            QiroText { text: unitRow.modelData.price; textStyle: Theme.label }
                        }
                    }
                }
            }
        }
    }

    // ---- price sheet ----
    OnFirstUse {
        wanted: sheets.pos.sheet === "price"
        PosSheet {
            id: priceSheet
            objectName: "posPriceSheet"
            pos: sheets.pos
            name: "price"
            onOpened: { customPrice.text = ""; customPrice.takeFocus() }
            QiroText { text: sheets.texts.posChoosePrice; textStyle: Theme.heading4 }
            QiroText { text: sheets.pos.sheetTitle; color: Theme.grey }
            Repeater {
                model: sheets.pos.priceRows
                delegate: QiroPressable {
                    id: priceRow
                    required property var modelData
                    required property int index
                    objectName: "posPriceRow_" + index
                    Layout.fillWidth: true
                    implicitHeight: Theme.size.sheetRow
                    onTapped: sheets.pos.choosePriceRow(index)
                    RowLayout {
                        anchors.fill: parent
                        QiroText { Layout.fillWidth: true; text: priceRow.modelData.label }
                        QiroText { text: priceRow.modelData.text; textStyle: Theme.label }
                    }
                }
            }
            QiroTextField {
                id: customPrice
                objectName: "posCustomPrice"
                Layout.fillWidth: true
                label: sheets.texts.posCustomPrice
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onTextEdited: t => { const kept = sheets.pos.filterMoney(t); if (kept !== t) text = kept }
                onAccepted: sheets.pos.submitCustomPrice(text)
            }
            QiroText {
                objectName: "posPriceError"
                visible: sheets.pos.priceError !== ""
                text: sheets.pos.priceError
                color: Theme.error
            }
            QiroButton {
                objectName: "posPriceAdd"
                Layout.fillWidth: true
                label: sheets.texts.posAddToCart
                onPressed: sheets.pos.submitCustomPrice(customPrice.text)
            }
        }
    }

    // ---- quantity sheet ----
    OnFirstUse {
        wanted: sheets.pos.sheet === "quantity"
        QuantitySheet {
            id: quantitySheet
            objectName: "posQuantitySheet"
            function follow() {
                if (sheets.pos.sheet === "quantity" && !quantitySheet.opened)
                    quantitySheet.show(sheets.pos.quantityValue, sheets.pos.quantityIsService,
                                       sheets.pos.quantityMax, sheets.pos.sheetTitle)
            }
            Component.onCompleted: follow()
            Connections {
                target: sheets.pos
                function onSheetChanged() { quantitySheet.follow() }
            }
            onFinished: quantity => {
                if (sheets.pos.sheet !== "quantity") return
                if (quantity === null || quantity === undefined) sheets.pos.dismissSheet()
                else sheets.pos.submitQuantity(quantity)
            }
        }
    }

    // ---- service price prompt ----
    OnFirstUse {
        wanted: sheets.pos.sheet === "servicePrice"
        PosSheet {
            objectName: "posServicePrice"
            pos: sheets.pos
            name: "servicePrice"
            dialog: true
            onOpened: { servicePrice.text = ""; servicePrice.takeFocus() }
            QiroText { text: sheets.pos.sheetTitle; textStyle: Theme.heading4 }
            QiroTextField {
                id: servicePrice
                objectName: "posServicePriceField"
                Layout.fillWidth: true
                label: sheets.pos.servicePriceLabel
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onTextEdited: t => { const kept = sheets.pos.filterMoney(t); if (kept !== t) text = kept }
                onAccepted: sheets.pos.submitServicePrice(text)
            }
            QiroText {
                objectName: "posServicePriceError"
                Layout.fillWidth: true
                visible: sheets.pos.priceError !== ""
                text: sheets.pos.priceError
                wrapMode: Text.WordWrap
                color: Theme.error
            }
            RowLayout {
                Layout.fillWidth: true
                QiroButton { objectName: "posServicePriceCancel"; Layout.fillWidth: true; isOutlined: true; label: sheets.texts.posCancel; onPressed: sheets.pos.dismissSheet() }
                QiroButton { objectName: "posServicePriceAdd"; Layout.fillWidth: true; label: sheets.texts.posAddService; onPressed: sheets.pos.submitServicePrice(servicePrice.text) }
            }
        }
    }

    // ---- discount sheet ----
    OnFirstUse {
        wanted: sheets.pos.sheet === "discount"
        PosSheet {
            id: discountSheet
            objectName: "posDiscountSheet"
            pos: sheets.pos
            name: "discount"
            onOpened: { discountField.text = sheets.pos.discountDraftText; discountField.takeFocus() }
            QiroText { text: sheets.texts.posApplyDiscountTitle; textStyle: Theme.heading4 }
            RowLayout {
                Layout.fillWidth: true
                QiroFilterChip {
                    objectName: "posDiscountPercent"
                    label: sheets.texts.posPercent
                    selected: sheets.pos.discountDraftType === "percent"
                    onTap: { sheets.pos.setDiscountDraftType("percent"); discountField.text = sheets.pos.discountDraftText }
                }
                QiroFilterChip {
                    objectName: "posDiscountFixed"
                    label: sheets.pos.fixedDiscountLabel
                    selected: sheets.pos.discountDraftType === "fixed"
                    onTap: { sheets.pos.setDiscountDraftType("fixed"); discountField.text = sheets.pos.discountDraftText }
                }
            }
            QiroTextField {
                id: discountField
                objectName: "posDiscountField"
                Layout.fillWidth: true
                hint: sheets.pos.discountDraftType === "percent" ? sheets.texts.posPercentHint : sheets.texts.posFixedHint
                inputMethodHints: Qt.ImhDigitsOnly
                // The state keeps what the field may hold (percent: digits only,
                // so no sign can be typed); the field shows it back.
                onTextEdited: t => {
                    sheets.pos.setDiscountDraftText(t)
                    if (text !== sheets.pos.discountDraftText) text = sheets.pos.discountDraftText
                }
                onAccepted: sheets.pos.applyDiscount()
                suffix: QiroText {
                    text: sheets.pos.discountDraftType === "percent" ? "%" : sheets.pos.currencySymbol
                    color: Theme.grey
                }
            }
            RowLayout {
                visible: sheets.pos.discountError !== ""
                Layout.fillWidth: true
                QiroIcon { glyph: String.fromCodePoint(0xE001); color: Theme.error; size: Theme.size.smallIcon }
                QiroText { objectName: "posDiscountError"; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: sheets.pos.discountError; color: Theme.error }
            }
            RowLayout {
                Layout.fillWidth: true
                QiroButton { objectName: "posDiscountClear"; Layout.fillWidth: true; isOutlined: true; color: Theme.error; label: sheets.texts.posClear; onPressed: sheets.pos.clearDiscount() }
                QiroButton { objectName: "posDiscountApply"; Layout.fillWidth: true; label: sheets.texts.posApply; onPressed: sheets.pos.applyDiscount() }
            }
        }
    }

    OnFirstUse {
        wanted: sheets.pos.belowMinimumText !== ""
        Basic.Dialog {
            id: belowMinimum
            objectName: "posBelowMinimum"
            parent: T.Overlay.overlay
            anchors.centerIn: parent
            width: parent ? Math.min(parent.width - 2 * Theme.space.lg, Theme.size.content) : 0
            modal: true
            closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
            padding: Theme.space.lg
            function follow() {
                if (sheets.pos.belowMinimumText !== "" && !belowMinimum.opened) {
                    Haptics.heavy()
                    belowMinimum.open()
                }
                else if (sheets.pos.belowMinimumText === "" && belowMinimum.opened) belowMinimum.close()
            }
            Component.onCompleted: follow()
            Connections {
                target: sheets.pos
                function onSheetChanged() { belowMinimum.follow() }
            }
            // Dismissed: answers no.
            onClosed: if (sheets.pos.belowMinimumText !== "") sheets.pos.answerBelowMinimum(false)
            background: Rectangle { radius: Theme.pos.sheetRadius; color: Theme.bottomSheet.color }
            contentItem: ColumnLayout {
                spacing: Theme.space.smd
                QiroText { text: sheets.texts.posBelowMinimumTitle; textStyle: Theme.heading4 }
                QiroText { objectName: "posBelowMinimumText"; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: sheets.pos.belowMinimumText }
                RowLayout {
                    Layout.fillWidth: true
                    QiroButton { objectName: "posBelowMinimumCancel"; Layout.fillWidth: true; isOutlined: true; label: sheets.texts.posCancel; onPressed: sheets.pos.answerBelowMinimum(false) }
                    QiroButton { objectName: "posBelowMinimumGive"; Layout.fillWidth: true; color: Theme.error; label: sheets.texts.posGiveAnyway; onPressed: sheets.pos.answerBelowMinimum(true) }
                }
            }
        }
    }

    // ---- customer sheet ----
    OnFirstUse {
        wanted: sheets.pos.sheet === "customer"
        PosSheet {
            objectName: "posCustomerSheet"
            pos: sheets.pos
            name: "customer"
            onOpened: { customerField.text = sheets.pos.customerDraft; customerField.takeFocus() }
            QiroText { text: sheets.texts.posAddCustomer; textStyle: Theme.heading4 }
            QiroTextField {
                id: customerField
                objectName: "posCustomerField"
                Layout.fillWidth: true
                hint: sheets.texts.posCustomerHint
                capitalization: QiroTextField.Words
                onTextEdited: t => sheets.pos.setCustomerDraft(t)
                onAccepted: sheets.pos.doneCustomer()
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.space.sm
                Repeater {
                    model: sheets.pos.customerSuggestions
                    delegate: QiroFilterChip {
                        required property string modelData
                        required property int index
                        objectName: "posCustomerSuggestion_" + index
                        label: modelData
                        onTap: { customerField.text = modelData; sheets.pos.setCustomerDraft(modelData) }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                QiroButton { objectName: "posCustomerClear"; Layout.fillWidth: true; isOutlined: true; color: Theme.error; label: sheets.texts.posClear; onPressed: sheets.pos.clearCustomer() }
                QiroButton { objectName: "posCustomerDone"; Layout.fillWidth: true; label: sheets.texts.posDone; onPressed: sheets.pos.doneCustomer() }
            }
        }
    }

    // ---- payment-method sheet ----
    OnFirstUse {
        wanted: sheets.pos.sheet === "payment"
        PosSheet {
            objectName: "posPaymentSheet"
            pos: sheets.pos
            name: "payment"
            QiroText { text: sheets.texts.posHowPaid; textStyle: Theme.heading4 }
            QiroText { objectName: "posPaymentAmount"; text: sheets.pos.paymentAmountText; textStyle: Theme.heading2 }
            Repeater {
                model: sheets.pos.askingPaymentNote ? [] : sheets.pos.paymentMethods
                delegate: QiroPressable {
                    id: methodRow
                    required property var modelData
                    required property int index
                    objectName: "posPayment_" + modelData.id
                    Layout.fillWidth: true
                    implicitHeight: Theme.size.sheetRow
                    onTapped: {
                        Haptics.medium()
                        sheets.pos.choosePaymentMethod(modelData.id)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius.box
                        color: Qt.rgba(Qt.color(methodRow.modelData.accent).r, Qt.color(methodRow.modelData.accent).g,
                                       Qt.color(methodRow.modelData.accent).b, Theme.quantitySheet.maxFillAlpha)
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: Theme.space.smd
                            QiroIcon { glyph: String.fromCodePoint(0xEF63); color: methodRow.modelData.accent }
                            QiroText { Layout.fillWidth: true; text: methodRow.modelData.label; textStyle: Theme.restyle(Theme.label, { weight: Font.Bold }) }
                            QiroIcon { glyph: String.fromCodePoint(0xE5CC); color: methodRow.modelData.accent }
                        }
                    }
                }
            }
            QiroText {
                visible: !sheets.pos.askingPaymentNote
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: sheets.texts.posPaymentHint
                color: Theme.grey
            }
            QiroTextField {
                id: noteField
                objectName: "posPaymentNote"
                visible: sheets.pos.askingPaymentNote
                Layout.fillWidth: true
                hint: sheets.texts.posPaymentNoteHint
                capitalization: QiroTextField.Sentences
                onVisibleChanged: if (visible) takeFocus()
                onAccepted: sheets.pos.confirmPaymentNote(text)
            }
            QiroButton {
                objectName: "posPaymentConfirm"
                visible: sheets.pos.askingPaymentNote
                Layout.fillWidth: true
                label: sheets.texts.posConfirm
                onPressed: sheets.pos.confirmPaymentNote(noteField.text)
            }
            QiroText {
                objectName: "posPaymentBack"
                visible: sheets.pos.askingPaymentNote
                text: sheets.texts.posBack
                color: Theme.accent
                TapHandler { onTapped: sheets.pos.paymentNoteBack() }
            }
        }
    }
}
