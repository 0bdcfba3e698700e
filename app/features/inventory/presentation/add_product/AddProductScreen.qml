import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Categories
import Qiro.Handsets
import Qiro.Inventory

// "Add Product" (route /add-product, optionally with a voice line to start
// from): the catalogue search with its market card, the picture, stock
// tracking, pricing with the profit preview, stock settings, the category
// and its fields, and "Save Product". Pops with true once saved. Without the
// right to manage stock in the current store, a lock panel instead.
Rectangle {
    id: screen
    objectName: "addProductScreen"
    color: Theme.scaffold

    property var prefill: null
    property var texts: AppTexts.current
    property alias formState: form

    AddProductState {
        id: form
        objectName: "addProductState"
        prefill: screen.prefill
        french: Texts.language === "fr"
        onSaved: (message) => SnackBar.show(screen, message, Theme.success)
        onPickerWanted: screen.openPicker()
        onHandsetsWanted: (productId, storeId, model) => screen.openHandsets(productId, storeId, model)
    }

    function openPicker() {
        pickerSheet.showWith(form.templateValue, form.templateValues)
    }

    function openHandsets(productId, storeId, model) {
        handsetsSheet.productId = productId
        handsetsSheet.storeId = storeId
        handsetsSheet.model = model
        handsetsSheet.open()
    }

    function errorOf(key) { return form.fieldErrors[key] || "" }

    // The lock panel.
    ColumnLayout {
        objectName: "addProductLockPanel"
        visible: !form.allowed
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.space.md, Theme.addProduct.maxWidth)
        spacing: Theme.space.sm
        QiroBackButton {
            canGoBack: Router.depth > 1
            onPressed: Router.popPage()
        }
        QiroIcon {
            Layout.alignment: Qt.AlignHCenter
            glyph: "\ue897"   // lock
            variant: "rounded"
            size: Theme.size.heroIcon
            color: Theme.grey
        }
        QiroText {
            Layout.alignment: Qt.AlignHCenter
            text: screen.texts.addProductNoPermission
            textStyle: Theme.heading4
        }
        QiroText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.texts.addProductNoPermissionBody
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
    }

    Flickable {
        id: scroller
        objectName: "addProductScroller"
        visible: form.allowed
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.space.lg
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            y: Theme.space.md
            width: Math.min(scroller.width - 2 * Theme.space.md, Theme.addProduct.maxWidth)
            spacing: Theme.addProduct.fieldGap

            // Top bar.
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.space.sm
                QiroBackButton {
                    objectName: "backButton"
                    canGoBack: Router.depth > 1
                    onPressed: Router.popPage()
                }
                QiroText {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: screen.texts.addProductTitle
                    textStyle: Theme.appBar.title
                }
                QiroText {
                    objectName: "addProductProgress"
                    visible: form.progressText !== ""
                    text: form.progressText
                    textStyle: Theme.label
                    color: Theme.grey
                }
            }

            // Error banner.
            Rectangle {
                objectName: "addProductErrorBanner"
                visible: form.errorText !== ""
                Layout.fillWidth: true
                implicitHeight: bannerRow.implicitHeight + 2 * Theme.addProduct.cardPadding
                radius: Theme.radius.box
                color: Theme.alpha(Theme.error, Theme.addProduct.tintAlpha)
                border.width: Theme.size.hairline
                border.color: Theme.alpha(Theme.error, Theme.addProduct.borderAlpha)
                RowLayout {
                    id: bannerRow
                    anchors.fill: parent
                    anchors.margins: Theme.addProduct.cardPadding
                    spacing: Theme.space.sm
                    QiroIcon { glyph: "\ue000"; variant: "rounded"; size: Theme.size.smallIcon; color: Theme.error } // error
                    QiroText {
                        objectName: "addProductErrorText"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: form.errorText
                        textStyle: Theme.bodyMedium
                        color: Theme.error
                    }
                }
            }

            // Product name, catalogue search and market prices.
            QiroText { text: screen.texts.addProductNameSection; textStyle: Theme.heading4 }
            AddProductField {
                id: nameField
                objectName: "addProductName"
                value: form.name
                hint: screen.texts.addProductSearchHint
                error: screen.errorOf("name")
                capitalization: QiroTextField.Words
                onEdited: (text) => form.name = text
            }
            Rectangle {
                objectName: "addProductMarketLoading"
                visible: form.marketLoading
                Layout.fillWidth: true
                implicitHeight: Theme.addProduct.progressHeight
                color: Theme.alpha(Theme.accent, Theme.addProduct.tintAlpha)
                Rectangle {
                    id: sweep
                    width: parent.width / 3
                    height: parent.height
                    color: Theme.accent
                    NumberAnimation on x {
                        running: form.marketLoading
                        loops: Animation.Infinite
                        from: -sweep.width
                        to: sweep.parent.width
                        duration: Motion.scaled(Theme.duration.entrance * 4)
                    }
                }
            }
            Rectangle {
                objectName: "addProductSuggestions"
                visible: form.suggestions.length > 0 && nameField.input.field.activeFocus
                Layout.preferredWidth: Math.min(column.width, Theme.addProduct.suggestionsWidth)
                Layout.preferredHeight: Math.min(Theme.addProduct.suggestionsHeight,
                                                 form.suggestions.length * Theme.addProduct.suggestionRow)
                radius: Theme.radius.box
                color: Theme.surface
                border.width: Theme.size.hairline
                border.color: Theme.line
                clip: true
                ListView {
                    anchors.fill: parent
                    model: form.suggestions
                    delegate: QiroPressable {
                        id: option
                        required property var modelData
                        required property int index
                        objectName: "addProductSuggestion_" + index
                        width: ListView.view.width
                        implicitHeight: Theme.addProduct.suggestionRow
                        onTapped: form.choose(index)
                        ColumnLayout {
                            width: option.width
                            height: Theme.addProduct.suggestionRow
                            spacing: 0
                            QiroText {
                                Layout.fillWidth: true
                                Layout.leftMargin: Theme.space.md
                                elide: Text.ElideRight
                                text: option.modelData.title
                                textStyle: Theme.bodyMedium
                            }
                            QiroText {
                                Layout.fillWidth: true
                                Layout.leftMargin: Theme.space.md
                                elide: Text.ElideRight
                                text: option.modelData.subtitle
                                textStyle: Theme.bodySmall
                                color: Theme.grey
                            }
                        }
                    }
                }
            }
            Rectangle {
                objectName: "addProductMarketCard"
                visible: form.marketLoading || form.market.rangeText !== undefined
                Layout.fillWidth: true
                implicitHeight: marketColumn.implicitHeight + 2 * Theme.addProduct.cardPadding
                radius: Theme.radius.box
                color: Theme.alpha(Theme.info, Theme.addProduct.tintAlpha)
                border.width: Theme.size.hairline
                border.color: Theme.alpha(Theme.info, Theme.addProduct.borderAlpha)
                QiroLoading {
                    anchors.centerIn: parent
                    visible: form.marketLoading
                    size: Theme.size.smallLoader
                }
                ColumnLayout {
                    id: marketColumn
                    visible: !form.marketLoading
                    anchors.fill: parent
                    anchors.margins: Theme.addProduct.cardPadding
                    spacing: Theme.space.xs
                    QiroText { text: screen.texts.addProductMarketPrice; textStyle: Theme.label; color: Theme.info }
                    RowLayout {
                        spacing: Theme.space.md
                        QiroText {
                            objectName: "addProductMarketAverage"
                            text: screen.texts.addProductAverage + ": " + (form.market.averageText || "")
                            textStyle: Theme.bodyMedium
                        }
                        QiroText {
                            objectName: "addProductMarketSuggested"
                            text: screen.texts.addProductSuggested + ": " + (form.market.suggestedText || "")
                            textStyle: Theme.restyle(Theme.bodyMedium, { weight: Font.Bold })
                            color: Theme.success
                        }
                    }
                    QiroText {
                        objectName: "addProductMarketRange"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: form.market.rangeText || ""
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                    }
                }
            }

            // The picture.
            Item { implicitHeight: Theme.space.xs }
            QiroText { text: screen.texts.addProductImage; textStyle: Theme.heading4 }
            QiroText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: screen.texts.addProductImageCaption
                textStyle: Theme.bodySmall
                color: Theme.grey
            }
            ProductImagePicker {
                id: imagePicker
                Layout.fillWidth: true
                productId: form.newProductId
                currentImageUrl: form.imageUrl
                onImageChanged: (url, publicId) => form.setImage(url, publicId)
            }

            // Stock tracking.
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.space.md
                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.addProductTrackStock
                    textStyle: Theme.label
                }
                Basic.Switch {
                    objectName: "addProductTrackStock"
                    checked: form.tracksStock
                    palette.highlight: Theme.accent
                    palette.dark: Theme.accent
                    onToggled: form.tracksStock = checked
                }
            }
            QiroText {
                objectName: "addProductUntrackedCaption"
                visible: !form.tracksStock
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: screen.texts.addProductUntrackedCaption
                textStyle: Theme.bodySmall
                color: Theme.grey
            }

            // Pricing.
            Item { implicitHeight: Theme.space.xs }
            QiroText { text: screen.texts.addProductPricing; textStyle: Theme.heading4 }
            AddProductField {
                objectName: "addProductCost"
                value: form.cost
                digitsOnly: true
                suffixText: form.currencySymbol
                label: form.costIsPerUnit ? screen.texts.addProductUnitCost : screen.texts.addProductBulkCost
                hint: form.costIsPerUnit ? screen.texts.addProductUnitCostHint : screen.texts.addProductBulkCostHint
                error: screen.errorOf("cost")
                onEdited: (text) => form.cost = text
            }
            Rectangle {
                objectName: "addProductOneByOne"
                visible: form.tracksStock && form.willTrackUnits
                Layout.fillWidth: true
                implicitHeight: oneByOne.implicitHeight + 2 * Theme.addProduct.cardPadding
                radius: Theme.radius.box
                color: Theme.alpha(Theme.accent, Theme.addProduct.tintAlpha)
                border.width: Theme.size.hairline
                border.color: Theme.alpha(Theme.accent, Theme.addProduct.borderAlpha)
                ColumnLayout {
                    id: oneByOne
                    anchors.fill: parent
                    anchors.margins: Theme.addProduct.cardPadding
                    spacing: Theme.space.xs
                    QiroText { text: screen.texts.addProductOneByOne; textStyle: Theme.label; color: Theme.accent }
                    QiroText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: screen.texts.addProductOneByOneText
                        textStyle: Theme.bodySmall
                    }
                }
            }
            AddProductField {
                objectName: "addProductQuantity"
                visible: form.showsQuantity
                value: form.quantity
                digitsOnly: true
                label: screen.texts.addProductQuantity
                hint: screen.texts.addProductQuantityHint
                error: screen.errorOf("quantity")
                onEdited: (text) => form.quantity = text
            }
            Rectangle {
                objectName: "addProductCostPerUnitChip"
                visible: form.costPerUnitText !== ""
                implicitWidth: chipText.implicitWidth + 2 * Theme.addProduct.chipPaddingH
                implicitHeight: chipText.implicitHeight + 2 * Theme.addProduct.chipPaddingV
                radius: Theme.radius.box
                color: Theme.alpha(Theme.accent, Theme.addProduct.tintAlpha)
                QiroText {
                    id: chipText
                    anchors.centerIn: parent
                    text: form.costPerUnitText
                    textStyle: Theme.labelSmall
                    color: Theme.accent
                }
            }
            AddProductField {
                objectName: "addProductSelling"
                value: form.selling
                digitsOnly: true
                suffixText: form.currencySymbol
                label: screen.texts.addProductSelling
                hint: screen.texts.addProductSellingHint
                error: screen.errorOf("selling")
                onEdited: (text) => form.selling = text
            }
            Rectangle {
                id: profitCard
                objectName: "addProductProfitCard"
                readonly property bool shown: form.profit.marginText !== undefined
                readonly property color tint: form.profit.loss ? Theme.error : Theme.success
                visible: shown
                Layout.fillWidth: true
                implicitHeight: profitColumn.implicitHeight + 2 * Theme.addProduct.cardPadding
                radius: Theme.radius.box
                color: Theme.alpha(tint, Theme.addProduct.tintAlpha)
                border.width: Theme.size.hairline
                border.color: Theme.alpha(tint, Theme.addProduct.borderAlpha)
                ColumnLayout {
                    id: profitColumn
                    anchors.fill: parent
                    anchors.margins: Theme.addProduct.cardPadding
                    spacing: Theme.space.xs
                    RowLayout {
                        spacing: Theme.space.sm
                        QiroIcon {
                            glyph: form.profit.loss ? "\ue8e3" : "\ue8e5"   // trending_down / trending_up
                            variant: "rounded"
                            size: Theme.size.smallIcon
                            color: profitCard.tint
                        }
                        QiroText {
                            objectName: "addProductProfitTitle"
                            text: form.profit.loss ? screen.texts.addProductLossWarning
                                                   : screen.texts.addProductProfitBreakdown
                            textStyle: Theme.label
                            color: profitCard.tint
                        }
                    }
                    ProfitRow { label: screen.texts.addProductCostPerUnit; amount: form.profit.costText || "" }
                    ProfitRow { label: screen.texts.addProductSellingPrice; amount: form.profit.sellingText || "" }
                    Rectangle { Layout.fillWidth: true; implicitHeight: Theme.size.hairline; color: Theme.line }
                    ProfitRow {
                        objectName: "addProductProfitPerUnit"
                        label: screen.texts.addProductProfitPerUnit
                        amount: form.profit.perUnitText || ""
                        strong: true
                        tint: profitCard.tint
                    }
                    ProfitRow {
                        objectName: "addProductTotalProfit"
                        visible: form.profit.showsTotal === true
                        label: form.profit.totalLabel || ""
                        amount: form.profit.totalText || ""
                        strong: true
                        tint: profitCard.tint
                    }
                    ProfitRow {
                        objectName: "addProductMargin"
                        label: screen.texts.addProductMargin
                        amount: form.profit.marginText || ""
                    }
                }
            }
            AddProductField {
                objectName: "addProductMinimum"
                value: form.minimum
                digitsOnly: true
                suffixText: form.currencySymbol
                label: screen.texts.addProductMinimum
                hint: screen.texts.addProductMinimumHint
                error: screen.errorOf("minimum")
                onEdited: (text) => form.minimum = text
            }

            // Stock settings.
            Item { implicitHeight: Theme.space.xs }
            QiroText { text: screen.texts.addProductStockSettings; textStyle: Theme.heading4 }
            AddProductField {
                objectName: "addProductThreshold"
                visible: form.tracksStock
                value: form.threshold
                digitsOnly: true
                label: screen.texts.addProductThreshold
                hint: screen.texts.addProductThresholdHint
                error: screen.errorOf("threshold")
                onEdited: (text) => form.threshold = text
            }
            QiroPressable {
                objectName: "addProductExpiry"
                Layout.fillWidth: true
                implicitHeight: Theme.size.control
                onTapped: datePicker.open()
                Rectangle {
                    width: parent.width
                    height: Theme.size.control
                    radius: Theme.input.radius
                    color: Theme.input.fill
                    border.width: Theme.input.borderWidth
                    border.color: Theme.input.border
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.input.padding
                        anchors.rightMargin: Theme.space.sm
                        spacing: Theme.space.sm
                        QiroIcon { glyph: "\ue916"; variant: "rounded"; size: Theme.size.smallIcon; color: Theme.grey } // event
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            QiroText {
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: screen.texts.addProductExpiry
                                textStyle: Theme.labelSmall
                                color: Theme.grey
                            }
                            QiroText {
                                objectName: "addProductExpiryText"
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: form.expiryText
                                textStyle: Theme.bodyMedium
                            }
                        }
                        QiroPressable {
                            objectName: "addProductExpiryClear"
                            visible: form.hasExpiry
                            implicitWidth: Theme.size.control - Theme.space.md
                            implicitHeight: Theme.size.control - Theme.space.md
                            onTapped: form.clearExpiry()
                            Basic.ToolTip.visible: hovered.hovered
                            Basic.ToolTip.text: screen.texts.addProductClear
                            HoverHandler { id: hovered }
                            QiroIcon { anchors.centerIn: parent; glyph: "\ue5cd"; size: Theme.size.smallIcon; color: Theme.grey } // close
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.addProduct.fieldGap
                // The category: free text with the picker button, or the chosen template's chip.
                Item {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    implicitHeight: form.selectedTemplate.id !== undefined ? templateChip.implicitHeight
                                                                           : categoryField.implicitHeight
                    AddProductField {
                        id: categoryField
                        objectName: "addProductCategory"
                        width: parent.width
                        visible: form.selectedTemplate.id === undefined
                        value: form.category
                        label: screen.texts.addProductCategory
                        hint: screen.texts.addProductCategoryHint
                        capitalization: QiroTextField.Words
                        onEdited: (text) => form.category = text
                        trailing: QiroPressable {
                            objectName: "addProductChooseCategory"
                            implicitWidth: Theme.size.icon + Theme.space.sm
                            implicitHeight: Theme.size.icon + Theme.space.sm
                            onTapped: { scroller.forceActiveFocus(); screen.openPicker() }
                            Basic.ToolTip.visible: gridHover.hovered
                            Basic.ToolTip.text: screen.texts.addProductChooseCategory
                            HoverHandler { id: gridHover }
                            QiroIcon { anchors.centerIn: parent; glyph: "\ue9b0"; variant: "rounded"; size: Theme.size.icon; color: Theme.accent } // grid_view
                        }
                    }
                    QiroPressable {
                        id: templateChip
                        objectName: "addProductTemplateChip"
                        visible: form.selectedTemplate.id !== undefined
                        width: parent.width
                        implicitHeight: Theme.size.control
                        onTapped: { scroller.forceActiveFocus(); screen.openPicker() }
                        Rectangle {
                            width: templateChip.width
                            height: Theme.size.control
                            radius: Theme.input.radius
                            color: Theme.alpha(form.selectedTemplate.color || Theme.accent, Theme.addProduct.tintAlpha)
                            border.width: Theme.size.hairline
                            border.color: form.selectedTemplate.color || Theme.accent
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: Theme.space.smd
                                anchors.rightMargin: Theme.space.xs
                                spacing: Theme.space.sm
                                QiroIcon {
                                    glyph: Icons.categoryIconFor(form.selectedTemplate.iconKey || "")
                                    variant: "outlined"
                                    size: Theme.size.smallIcon
                                    color: form.selectedTemplate.color || Theme.accent
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    QiroText { text: screen.texts.addProductCategory; textStyle: Theme.caption; color: Theme.grey }
                                    QiroText {
                                        objectName: "addProductTemplateName"
                                        Layout.fillWidth: true
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        text: form.selectedTemplate.name || ""
                                        textStyle: Theme.label
                                    }
                                }
                                QiroPressable {
                                    objectName: "addProductTemplateClear"
                                    implicitWidth: Theme.size.icon + Theme.space.sm
                                    implicitHeight: Theme.size.icon + Theme.space.sm
                                    onTapped: form.applyTemplateById("")
                                    QiroIcon { anchors.centerIn: parent; glyph: "\ue5cd"; size: Theme.size.tinyIcon; color: Theme.grey } // close
                                }
                            }
                        }
                    }
                }
                AddProductField {
                    objectName: "addProductUnit"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    value: form.unit
                    label: screen.texts.addProductUnit
                    hint: screen.texts.addProductUnitHint
                    capitalization: QiroTextField.Words
                    onEdited: (text) => form.unit = text
                }
            }

            // The chosen category's own fields; they fade and slide in.
            CategoryIntakeSection {
                id: intakeSection
                objectName: "addProductIntake"
                visible: form.intake !== null
                Layout.fillWidth: true
                controller: form.intake
                french: form.french
                texts: screen.texts
                onChangeCategory: screen.openPicker()
                onVisibleChanged: if (visible) intakeEntrance.restart()
                transform: Translate { y: (1 - intakeSection.opacity) * Theme.addProduct.intakeSlide }
                NumberAnimation {
                    id: intakeEntrance
                    target: intakeSection
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: Motion.scaled(Theme.addProduct.intakeEntrance)
                }
            }

            Item { implicitHeight: Theme.space.sm }
            QiroButton {
                objectName: "addProductSave"
                label: screen.texts.addProductSave
                isLoading: form.saving
                onPressed: form.save()
            }
        }
    }

    QiroDatePicker {
        id: datePicker
        objectName: "addProductDatePicker"
        firstDate: form.expiryFirst
        lastDate: form.expiryLast
        initialDate: form.expiryInitial
        cancelText: screen.texts.addProductCancel
        okText: screen.texts.addProductOk
        dayLocale: Qt.locale(form.localeName)
        onPicked: (year, month, day) => form.setExpiryDay(year, month, day)
    }

    CategoryPickerSheet {
        id: pickerSheet
        objectName: "addProductPicker"
        french: form.french
        texts: screen.texts
        onPicked: (template) => form.pickTemplate(template)
        onManageRequested: form.openCategoryManager()
    }

    // For a category counted unit by unit, once the product is saved.
    AddHandsetsSheet {
        id: handsetsSheet
        objectName: "addProductHandsets"
        texts: screen.texts
        onDone: (count) => form.handsetsSheetClosed(count)
        onDismissed: form.handsetsSheetClosed(0)
    }
}
