import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Categories
import Qiro.Handsets
import Qiro.Inventory

// The product page (route /product-detail, the product as its extra): head
// with pictures or an icon card, the actions, the stock history button, the
// price and stock cards, the handset units, the category details, profit
// analysis, market insights, margin health and product info. The sheets
// (pricing, details, restock) are made for one opening each.
Rectangle {
    id: screen
    objectName: "productDetailScreen"
    color: Theme.scaffold

    property var product
    property var texts: AppTexts.current
    readonly property var page: detail.page
    property alias detailState: detail
    // The sheet or dialog open now, for tests and screenshots.
    property var openSheet: null

    ProductDetailState {
        id: detail
        objectName: "productDetailState"
        product: screen.product
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "" ? undefined : screen.toneColor(tone))
        onDeleteAsked: deleteDialog.open()
        onDetailsSheetAsked: screen.openDetailsSheet()
        onUnitRemovalAsked: (unitId, question) => {
            removeDialog.unitId = unitId
            removeDialog.question = question
            removeDialog.open()
        }
    }

    function toneColor(tone) {
        return tone === "success" ? Theme.success : tone === "warning" ? Theme.warning
             : tone === "error" ? Theme.error : Theme.info
    }
    function statusGlyph(kind) {
        return kind === "notTracked" ? "\ueb3d"      // all_inclusive
             : kind === "inStock" ? "\ue86c"         // check_circle
             : kind === "low" ? "\ue002"             // warning
             : "\ue5c9"                              // cancel
    }
    function openSheetOf(component) {
        const sheet = component.createObject(screen, { detail: detail, texts: screen.texts })
        if (!sheet) {
            console.warn("[inventory] a sheet of the product page could not be made:", component.errorString())
            return null
        }
        sheet.texts = Qt.binding(() => screen.texts)  // follows a change of language while open
        screen.openSheet = sheet
        sheet.closed.connect(() => { if (screen && screen.openSheet === sheet) screen.openSheet = null })
        sheet.open()
        return sheet
    }
    function openPricingSheet() { return openSheetOf(pricingSheet) }
    function openDetailsSheet() { return openSheetOf(detailsSheet) }
    function openRestockSheet() { return openSheetOf(restockSheet) }
    function openAddHandsets() {
        addHandsets.open()
        return addHandsets
    }

    AddHandsetsSheet {
        id: addHandsets
        objectName: "detailAddHandsetsSheet"
        productId: screen.page.productId || ""
        storeId: screen.page.storeId || ""
        model: screen.page.displayName || ""
        texts: screen.texts
        onDone: (count) => detail.handsetsAdded(count)
    }

    Component { id: pricingSheet; EditPricingSheet {} }
    Component { id: detailsSheet; EditDetailsSheet {} }
    Component { id: restockSheet; RestockSheet {} }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // App bar
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: screen.texts.pdTitle
                textStyle: Theme.appBar.title
            }
            QiroPressable {
                objectName: "menuButton"
                implicitWidth: Theme.backButton.size
                implicitHeight: Theme.backButton.size
                onTapped: menu.open()
                QiroIcon { anchors.centerIn: parent; glyph: "\ue5d4"; color: Theme.textColor }   // more_vert
                Basic.Popup {
                    id: menu
                    objectName: "detailMenu"
                    y: parent.height
                    x: parent.width - width
                    padding: Theme.space.xs
                    background: Rectangle { color: Theme.card.color; radius: Theme.radius.box; border.color: Theme.line }
                    contentItem: ColumnLayout {
                        spacing: 0
                        Repeater {
                            model: detail.menu
                            delegate: QiroPressable {
                                required property var modelData
                                objectName: "menu_" + modelData.value
                                Layout.fillWidth: true
                                implicitWidth: entryText.implicitWidth + 2 * Theme.space.md
                                implicitHeight: Theme.size.sheetRow
                                onTapped: { menu.close(); detail.chooseMenu(modelData.value) }
                                QiroText {
                                    id: entryText
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: Theme.space.md
                                    text: parent.modelData.label
                                    color: parent.modelData.danger ? Theme.error : Theme.textColor
                                }
                            }
                        }
                    }
                }
            }
        }

        Flickable {
            id: flick
            objectName: "detailScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: body.implicitHeight + ProductDetailTheme.pageTop + ProductDetailTheme.pageBottom

            ColumnLayout {
                id: body
                y: ProductDetailTheme.pageTop
                x: (flick.width - width) / 2
                width: Math.min(flick.width - 2 * ProductDetailTheme.pageSide, ProductDetailTheme.maxWidth)
                spacing: ProductDetailTheme.sectionGap
                visible: screen.page.productId !== undefined

                // ---- head ----
                ProductImageGallery {
                    objectName: "detailGallery"
                    Layout.fillWidth: true
                    visible: detail.galleryImages.length > 0
                    images: detail.galleryImages
                    imageHeight: ProductDetailTheme.galleryHeight
                    heroTag: screen.page.heroTag || ""
                    overlay: Component {
                        Rectangle {
                            implicitHeight: overlayColumn.implicitHeight + 2 * Theme.space.md
                            gradient: Gradient {
                                GradientStop { position: 0; color: "transparent" }
                                GradientStop { position: 1; color: Theme.alpha(QiroPalette.black, ProductDetailTheme.overlayAlpha) }
                            }
                            ColumnLayout {
                                id: overlayColumn
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                anchors.margins: Theme.space.md
                                spacing: Theme.space.xs
                                QiroText { Layout.fillWidth: true; text: screen.page.displayName || ""; textStyle: Theme.heading3; color: Theme.white; elide: Text.ElideRight }
                                StatusBadge {}
                                QiroText { visible: (screen.page.category || "") !== ""; text: screen.page.category || ""; textStyle: Theme.bodySmall; color: Theme.white }
                            }
                        }
                    }
                }
                QiroCard {
                    objectName: "detailHeadCard"
                    visible: detail.galleryImages.length === 0
                    ColumnLayout {
                        width: parent.width
                        spacing: Theme.space.sm
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: ProductDetailTheme.headTile
                            implicitHeight: ProductDetailTheme.headTile
                            radius: ProductDetailTheme.headTileRadius
                            color: Theme.alpha(screen.toneColor(screen.page.statusTone), ProductDetailTheme.tintAlpha)
                            QiroIcon { anchors.centerIn: parent; glyph: "\uf1cc"; size: ProductDetailTheme.headIcon; color: screen.toneColor(screen.page.statusTone) }  // shopping_bag
                        }
                        QiroText {
                            objectName: "detailName"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: screen.page.displayName || ""
                            textStyle: Theme.heading3
                        }
                        StatusBadge { Layout.alignment: Qt.AlignHCenter }
                        QiroText {
                            objectName: "detailHeadCategory"
                            Layout.alignment: Qt.AlignHCenter
                            visible: (screen.page.category || "") !== ""
                            text: screen.page.category || ""
                            textStyle: Theme.bodySmall
                            color: Theme.grey
                        }
                    }
                }

                // ---- actions ----
                GridLayout {
                    id: actions
                    objectName: "detailActions"
                    visible: screen.page.canManage === true
                    Layout.fillWidth: true
                    readonly property bool sideBySide: width >= ProductDetailTheme.sideBySideFrom && screen.page.primaryAction !== ""
                    columns: sideBySide ? 2 : 1
                    columnSpacing: ProductDetailTheme.actionGap
                    rowSpacing: ProductDetailTheme.actionGap
                    QiroButton {
                        objectName: screen.page.primaryAction === "addHandsets" ? "addHandsetsButton" : "restockButton"
                        visible: screen.page.primaryAction !== ""
                        implicitHeight: ProductDetailTheme.actionHeight
                        Layout.fillWidth: true
                        label: screen.page.primaryAction === "addHandsets" ? screen.texts.pdAddHandsets : screen.texts.pdRestock
                        icon: screen.page.primaryAction === "addHandsets" ? "\ue145" : "\ue146"
                        onPressed: screen.page.primaryAction === "addHandsets" ? screen.openAddHandsets() : screen.openRestockSheet()
                    }
                    QiroButton {
                        objectName: "editPricingButton"
                        implicitHeight: ProductDetailTheme.actionHeight
                        Layout.fillWidth: true
                        isOutlined: true
                        color: Theme.primary
                        label: screen.texts.pdEditPricing
                        icon: "\ue3c9"
                        onPressed: screen.openPricingSheet()
                    }
                }
                QiroButton {
                    objectName: "stockHistoryButton"
                    implicitHeight: ProductDetailTheme.actionHeight
                    isOutlined: true
                    color: Theme.primary
                    label: screen.texts.pdStockHistory
                    icon: "\ue889"
                    onPressed: detail.openStockHistory()
                }

                // ---- prices and stock ----
                RowLayout {
                    Layout.fillWidth: true
                    spacing: ProductDetailTheme.blockGap
                    MetricCard { objectName: "costCard"; label: screen.texts.pdCostPrice; value: screen.page.costText || ""; glyph: "\ue8cb" }
                    MetricCard { objectName: "sellingCard"; label: screen.texts.pdSellingPrice; value: screen.page.sellingText || ""; glyph: "\ue227" }
                }
                MetricCard {
                    objectName: "minPriceCard"
                    visible: screen.page.hasMinPrice === true
                    label: screen.texts.pdMinPrice
                    value: screen.page.minPriceText || ""
                    glyph: "\ue068"
                }
                RowLayout {
                    objectName: "stockCards"
                    visible: screen.page.tracksStock === true
                    Layout.fillWidth: true
                    spacing: ProductDetailTheme.blockGap
                    MetricCard {
                        objectName: "quantityCard"
                        label: screen.texts.pdQuantity
                        value: screen.page.quantityText || ""
                        glyph: "\ue1db"
                        glyphColor: screen.toneColor(screen.page.statusTone)
                    }
                    MetricCard { objectName: "thresholdCard"; label: screen.texts.pdLowStockAt; value: screen.page.thresholdText || ""; glyph: "\ue7f4" }
                }

                // ---- handset units and category details ----
                // The panel decides itself whether it offers "Add handsets".
                ProductUnitsPanel {
                    id: unitsPanel
                    objectName: "detailUnitsPanel"
                    Layout.fillWidth: true
                    productId: screen.page.productId || ""
                    storeId: screen.page.storeId || ""
                    productName: screen.page.displayName || ""
                    texts: screen.texts
                    onUnitTapped: (unitId) => detail.tapUnit(unitId)
                    onHandsetsAdded: (count) => detail.handsetsAdded(count)
                }
                // The card reads its product once, when made: it is made
                // only once the page has its product.
                Loader {
                    id: categoryCard
                    objectName: "detailCategoryCardLoader"
                    Layout.fillWidth: true
                    active: (screen.page.productId || "") !== ""
                    visible: item !== null && item.detailsState.shown
                    sourceComponent: CategoryDetailsCard {
                        objectName: "detailCategoryCard"
                        width: categoryCard.width
                        productId: screen.page.productId
                        storeId: screen.page.storeId || ""
                        canManage: detail.canManage
                        texts: screen.texts
                    }
                    Connections {
                        target: detail
                        function onUnitsChanged() { if (categoryCard.item) categoryCard.item.reload() }
                    }
                }

                // ---- profit analysis ----
                SectionTitle { text: screen.texts.pdProfitAnalysis }
                QiroCard {
                    objectName: "profitCard"
                    ColumnLayout {
                        width: parent.width
                        spacing: ProductDetailTheme.rowGap
                        ValueRow { objectName: "profitRow"; label: screen.texts.pdProfitPerUnit; value: screen.page.profitText || ""; valueColor: screen.page.profitNegative ? Theme.error : Theme.success }
                        ValueRow { objectName: "marginRow"; label: screen.texts.pdMargin; value: screen.page.marginText || ""; valueColor: screen.toneColor(screen.page.marginTone) }
                        ColumnLayout {
                            objectName: "sellAllBlock"
                            visible: screen.page.tracksStock === true
                            Layout.fillWidth: true
                            spacing: ProductDetailTheme.rowGap
                            Rectangle { Layout.fillWidth: true; implicitHeight: Theme.divider.thickness; color: Theme.divider.color }
                            QiroText { text: screen.page.sellAllText || ""; textStyle: Theme.labelSmall; color: Theme.grey }
                            ValueRow { label: screen.texts.pdTotalInvested; value: screen.page.investedText || "" }
                            ValueRow { label: screen.texts.pdTotalRevenue; value: screen.page.revenueText || "" }
                            ValueRow {
                                objectName: "totalProfitRow"
                                label: screen.texts.pdTotalProfit
                                value: screen.page.totalProfitText || ""
                                bold: true
                                valueColor: screen.page.totalProfitNegative ? Theme.error : Theme.success
                            }
                        }
                    }
                }

                // ---- market insights ----
                SectionTitle { visible: screen.page.hasMarket === true; text: screen.texts.pdMarketInsights }
                QiroCard {
                    id: marketCard
                    objectName: "marketCard"
                    visible: screen.page.hasMarket === true
                    readonly property var market: screen.page.market || ({})
                    ColumnLayout {
                        width: parent.width
                        spacing: ProductDetailTheme.rowGap
                        QiroLoading { visible: marketCard.market.loading === true; Layout.alignment: Qt.AlignHCenter; size: Theme.size.smallLoader }
                        QiroText {
                            objectName: "marketNoData"
                            visible: marketCard.market.loading !== true && marketCard.market.hasData !== true
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            text: screen.texts.pdMarketNoData
                            color: Theme.grey
                        }
                        ColumnLayout {
                            visible: marketCard.market.hasData === true
                            Layout.fillWidth: true
                            spacing: ProductDetailTheme.rowGap
                            RowLayout {
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    QiroText { text: screen.texts.pdMarketAverage; textStyle: Theme.labelSmall; color: Theme.grey }
                                    QiroText { text: marketCard.market.averageText || ""; textStyle: Theme.currency(ProductDetailTheme.amountSize) }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    QiroText { text: screen.texts.pdMarketSuggested; textStyle: Theme.labelSmall; color: Theme.grey }
                                    QiroText { text: marketCard.market.suggestedText || ""; textStyle: Theme.currency(ProductDetailTheme.amountSize); color: Theme.success }
                                }
                            }
                            ValueRow { label: screen.texts.pdYourPrice; value: marketCard.market.yourPriceText || "" }
                            ValueRow {
                                objectName: "marketDifference"
                                label: screen.texts.pdDifference
                                value: marketCard.market.differenceText || ""
                                valueColor: screen.toneColor(marketCard.market.differenceTone)
                            }
                            QiroText { objectName: "marketRange"; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: marketCard.market.rangeText || ""; textStyle: Theme.caption; color: Theme.grey }
                        }
                    }
                }

                // ---- margin health ----
                SectionTitle { text: screen.texts.pdMarginHealth }
                QiroCard {
                    objectName: "marginHealthCard"
                    ColumnLayout {
                        width: parent.width
                        spacing: Theme.space.smd
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: ProductDetailTheme.marginBar
                            radius: ProductDetailTheme.marginBar / 2
                            color: Theme.raised
                            Rectangle {
                                objectName: "marginBarFill"
                                width: parent.width * (screen.page.marginFill || 0)
                                height: parent.height
                                radius: parent.radius
                                color: screen.toneColor(screen.page.marginTone)
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.sm
                            QiroIcon {
                                glyph: screen.page.marginTone === "success" ? "\ue8e5" : screen.page.marginTone === "warning" ? "\ue8e4" : "\ue8e3"
                                size: Theme.size.smallIcon
                                color: screen.toneColor(screen.page.marginTone)
                            }
                            QiroText { objectName: "marginMessage"; Layout.fillWidth: true; wrapMode: Text.WordWrap; text: screen.page.marginMessage || ""; textStyle: Theme.bodyMedium }
                        }
                    }
                }

                // ---- product info ----
                SectionTitle { text: screen.texts.pdProductInfo }
                QiroCard {
                    objectName: "infoCard"
                    ColumnLayout {
                        width: parent.width
                        spacing: ProductDetailTheme.rowGap
                        ValueRow { label: screen.texts.pdProductId; value: screen.page.shortId || "" }
                        ValueRow { visible: (screen.page.unit || "") !== ""; label: screen.texts.pdUnit; value: screen.page.unit || "" }
                        ValueRow { objectName: "infoCategory"; visible: (screen.page.category || "") !== ""; label: screen.texts.pdCategory; value: screen.page.category || "" }
                        ValueRow { visible: (screen.page.addedText || "") !== ""; label: screen.texts.pdAdded; value: screen.page.addedText || "" }
                        ValueRow { visible: (screen.page.updatedText || "") !== ""; label: screen.texts.pdLastUpdated; value: screen.page.updatedText || "" }
                    }
                }
            }
        }
    }

    // ---- the small pieces of the page ----
    component StatusBadge: RowLayout {
        spacing: Theme.space.xs
        QiroIcon { glyph: screen.statusGlyph(screen.page.statusKind); size: Theme.size.tinyIcon; color: screen.toneColor(screen.page.statusTone) }
        QiroText { objectName: "statusText"; text: screen.page.statusText || ""; textStyle: Theme.labelSmall; color: screen.toneColor(screen.page.statusTone) }
    }
    component SectionTitle: QiroText {
        Layout.fillWidth: true
        textStyle: Theme.heading4
    }
    component ValueRow: RowLayout {
        id: valueRow
        property string label
        property string value
        property color valueColor: Theme.textColor
        property bool bold: false
        Layout.fillWidth: true
        QiroText { Layout.fillWidth: true; text: valueRow.label; textStyle: valueRow.bold ? Theme.label : Theme.bodyMedium; color: valueRow.bold ? Theme.textColor : Theme.grey }
        QiroText { objectName: "value"; text: valueRow.value; textStyle: valueRow.bold ? Theme.currency(ProductDetailTheme.bigAmountSize) : Theme.label; color: valueRow.valueColor }
    }
    component MetricCard: QiroCard {
        id: metric
        property string label
        property string value
        property string glyph
        property color glyphColor: Theme.grey
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        ColumnLayout {
            width: parent.width
            spacing: Theme.space.xs
            RowLayout {
                spacing: Theme.space.xs
                QiroIcon { glyph: metric.glyph; size: ProductDetailTheme.metricIcon; color: metric.glyphColor }
                QiroText { Layout.fillWidth: true; text: metric.label; textStyle: Theme.labelSmall; color: Theme.grey; elide: Text.ElideRight }
            }
            QiroText { objectName: "metricValue"; text: metric.value; textStyle: Theme.currency(ProductDetailTheme.amountSize) }
        }
    }

    // ---- dialogs ----
    DetailDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        title: screen.texts.pdDeleteTitle
        body: screen.texts.pdDeleteBody
        cancelText: screen.texts.pdCancel
        confirmText: screen.texts.pdMenuDelete
        onOpened: screen.openSheet = deleteDialog
        onClosed: if (screen.openSheet === deleteDialog) screen.openSheet = null
        onConfirmed: detail.confirmDelete()
    }
    DetailDialog {
        id: removeDialog
        objectName: "removeUnitDialog"
        property string unitId: ""
        property string question: ""
        title: screen.texts.pdRemoveTitle
        body: question
        cancelText: screen.texts.pdCancel
        confirmText: screen.texts.pdRemove
        onOpened: screen.openSheet = removeDialog
        onClosed: if (screen.openSheet === removeDialog) screen.openSheet = null
        onConfirmed: detail.removeUnit(unitId)
    }
}
