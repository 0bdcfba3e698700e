import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Inventory

// The product page, its sheets and dialogs, and the two stock histories as
// scripts/screenshots renders them, in the theme and language given. No
// services run: the page shows a sample product read-only (no store, so no
// right to change it) with its market section loading; `scene` opens a
// sheet or dialog over it ("pricing", "details", "restock", "delete",
// "remove"). The histories show their empty and loading states.
QiroSnackBarHost {
    id: root

    property string screen: "ProductDetailScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)
    readonly property var sample: ({
        id: "5f0c2a9e-7d1b-4e11-9c3a-2b8f00d1a7e4", storeId: "s1", customName: "USB-C charger 20 W",
        category: "accessories", unit: "pcs", costPrice: 2500, sellingPrice: 4000, minPrice: 3500,
        quantity: 4, lowStockThreshold: 5, tracksStock: true, globalProductId: "g-usb-c-20w",
        createdAt: "2026-11-02T09:30:00.000Z", updatedAt: "2026-12-14T16:05:00.000Z"
    })

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        id: page
        anchors.fill: parent
        onLoaded: opener.start()
        Component.onCompleted: {
            if (root.screen === "ProductDetailScreen")
                setSource("qrc:/Qiro/Inventory/ProductDetailScreen.qml", { texts: root.texts, product: root.sample })
            else if (root.screen === "StockLedgerScreen")
                setSource("qrc:/Qiro/Inventory/StockLedgerScreen.qml",
                          { texts: root.texts, productId: "p1", storeId: "s1", productName: "USB-C charger 20 W" })
            else
                setSource("qrc:/Qiro/Inventory/" + root.screen + ".qml",
                          { texts: root.texts, productId: "p1", productName: "USB-C charger 20 W" })
        }
    }

    // The window exists only once the scene is shown.
    Timer {
        id: opener
        interval: 200
        onTriggered: {
            const screen = page.item
            if (!screen || root.screen !== "ProductDetailScreen") return
            if (root.scene === "pricing") screen.openPricingSheet()
            else if (root.scene === "details") screen.openDetailsSheet()
            else if (root.scene === "restock") {
                const sheet = screen.openRestockSheet()
                sheet.sheetState.quantityText = "3"
                sheet.sheetState.priceChanged = true
                sheet.sheetState.batchText = "6900"
            }
            else if (root.scene === "delete") screen.detailState.deleteAsked()
            else if (root.scene === "remove")
                screen.detailState.unitRemovalAsked("u1", root.language === "fr"
                    ? "Marquer 490154203237518 comme n'étant plus en stock ? À utiliser si l'appareil est perdu, endommagé ou déjà parti. Il ne sera plus vendable et le stock diminuera de un."
                    : "Mark 490154203237518 as no longer in stock? Use this when the device is lost, damaged, or already gone. It stops being sellable and the stock count drops by one.")
        }
    }
}
