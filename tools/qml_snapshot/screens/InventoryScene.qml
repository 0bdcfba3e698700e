import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Inventory

// The inventory list and the store-wide screens as scripts/screenshots
// renders them, in the theme and language given. No services run: the list
// shows its skeleton (no store), market prices its empty state after the
// failed load, store worth "No store selected" with Retry. `screen`
// "InventoryProductCard" lays out sample product cards, one per look a card
// can take; step "menu" opens the list's menu of store-wide screens.
QiroSnackBarHost {
    id: root

    property string screen: "InventoryScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    Loader {
        id: page
        anchors.fill: parent
        active: root.screen !== "InventoryProductCard"
        onLoaded: if (root.scene === "menu") later.start()
        Component.onCompleted: if (active) setSource("qrc:/Qiro/Inventory/" + root.screen + ".qml", { texts: root.texts })
    }

    // Menus open once the window is there.
    Timer { id: later; interval: 200; onTriggered: page.item.openMoreMenu() }

    ColumnLayout {
        visible: root.screen === "InventoryProductCard"
        anchors.fill: parent
        anchors.margins: InventoryTheme.sideMargin
        spacing: InventoryTheme.cardGap
        Repeater {
            model: [
                { productId: "a", name: "Rice 5kg", imageUrl: "", category: "Groceries", stockLabel: "24 in stock",
                  stock: 0, deleted: false, expired: false, expiringSoon: false, syncFailed: false,
                  priceText: "5000 F", profitText: "+1200 profit", profitNegative: false },
                { productId: "b", name: "Phone case", imageUrl: "", category: "Accessories", stockLabel: "2 left",
                  stock: 1, deleted: false, expired: false, expiringSoon: true, syncFailed: false,
                  priceText: "3000 F", profitText: "+1500 profit", profitNegative: false },
                { productId: "c", name: "Wired earphones", imageUrl: "", category: "", stockLabel: "Out of stock",
                  stock: 2, deleted: false, expired: true, expiringSoon: false, syncFailed: false,
                  priceText: "400 F", profitText: "-100 profit", profitNegative: true },
                { productId: "d", name: "Screen repair kit with a very long name that is cut", imageUrl: "",
                  category: "Tools", stockLabel: "Not tracked", stock: 0, deleted: false, expired: false,
                  expiringSoon: false, syncFailed: true, priceText: "", profitText: "", profitNegative: false },
                { productId: "e", name: "Old car charger", imageUrl: "", category: "Accessories", stockLabel: "4 in stock",
                  stock: 0, deleted: true, expired: false, expiringSoon: false, syncFailed: false,
                  priceText: "2000 F", profitText: "+1000 profit", profitNegative: false }
            ]
            delegate: InventoryProductCard {
                required property var modelData
                Layout.fillWidth: true
                item: modelData
                texts: root.texts
            }
        }
        Item { Layout.fillHeight: true }
    }
}
