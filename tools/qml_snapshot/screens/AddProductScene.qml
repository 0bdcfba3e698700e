import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Inventory

// The add-product form as scripts/screenshots renders it, in the theme and
// language given. No services run (no store, no catalogue): the form shows
// as for a user whose store is still loading. Scenes: "" the empty form;
// "filled" a tracked batch with its cost per unit, profit card and expiry;
// "loss" a price under the cost; "untracked" the switch off; "errors" the
// messages of a save with nothing typed.
QiroSnackBarHost {
    id: root

    property string screen: "AddProductScreen"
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
        onLoaded: root.play(page.item.formState)
        Component.onCompleted: setSource("qrc:/Qiro/Inventory/" + root.screen + ".qml", { texts: root.texts })
    }

    function play(form) {
        if (root.scene === "filled" || root.scene === "loss") {
            form.name = root.language === "fr" ? "Riz parfumé 5kg" : "Fragrant rice 5kg"
            form.cost = "10000"
            form.quantity = "3"
            form.selling = root.scene === "loss" ? "3000" : "4500"
            form.minimum = "4000"
            form.unit = "bag"
            form.category = root.language === "fr" ? "Épicerie" : "Groceries"
            form.setExpiryDay(2027, 3, 7)
        } else if (root.scene === "untracked") {
            form.name = root.language === "fr" ? "Réparation d'écran" : "Screen repair"
            form.tracksStock = false
            form.cost = "8000"
            form.selling = "15000"
        } else if (root.scene === "errors") {
            form.save()
        }
    }
}
