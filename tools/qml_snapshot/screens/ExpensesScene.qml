import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Expenses

// The expense screen as scripts/screenshots renders it, in the theme and
// language given: "list" (this month's total and four expenses, one not yet
// uploaded), "empty", "add" and "edit" (the sheet over the list; the edit of
// an expense whose key the chips do not offer) and "delete" (its dialog).
// No services run: the screen is shown over a stand-in of its state.
QiroSnackBarHost {
    id: root

    property string screen: "ExpensesScreen"
    property string scene: "list"
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)
    readonly property bool fr: root.language === "fr"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    ListModel {
        id: sampleExpenses
        Component.onCompleted: {
            const row = (id, key, label, description, day, amount, text, pending) => append({
                expenseId: id, category: key, categoryLabel: label, icon: Icons.expenseCategory(key),
                description: description, dateText: root.fr ? day + " mars 2026" : "Mar " + day + ", 2026",
                amount: amount, amountText: text, pending: pending })
            row("e1", "transport", root.texts.expCat_transport, "Taxi to the wholesaler", "15", 13, "13 FCFA", true)
            row("e2", "rent", root.texts.expCat_rent, "", "1", 75000, "75,000 FCFA", false)
            row("e3", "electricity", root.texts.expCat_electricity, "ENEO bill", "1", 18500, "18,500 FCFA", false)
            row("e4", "office_supplies", "Office supplies", "Receipt paper", "28", 4500, "4,500 FCFA", false)
        }
    }
    ListModel { id: noExpenses }

    QtObject {
        id: sample
        readonly property bool empty: root.scene === "empty"
        property bool french: root.fr
        property bool hasStore: true
        property var expenses: empty ? noExpenses : sampleExpenses
        property int count: empty ? 0 : 4
        property string monthTotalText: empty ? "0 FCFA" : "93,513 FCFA"
        property string amountHint: root.texts.expAmountBefore + "FCFA)"
        property var categoryKeys: ["rent", "electricity", "transport", "salaries", "supplies", "other"]
        property bool saving: false
        function categoryLabel(key) { return root.texts["expCat_" + key] }
        function filterAmount(t) { return t }
        function pulse() {}
        function openSheet() { return 1 }
        function save(sheet, id, amount, key, description) {}
        function remove(sheet, id) {}
    }

    Loader {
        id: loader
        anchors.fill: parent
        Component.onCompleted: {
            setSource("qrc:/Qiro/Expenses/ExpensesScreen.qml", { texts: root.texts, book: sample })
        }
    }

    // The sheet and the dialog open once the page is in its window.
    Timer {
        interval: 50
        running: true
        onTriggered: {
            const page = loader.item
            if (root.scene === "add") page.openAdd()
            else if (root.scene === "edit" || root.scene === "delete") page.openEdit("e4", "office_supplies", "Receipt paper", "4500")
            if (root.scene === "delete") page.confirmDelete()
        }
    }
}
