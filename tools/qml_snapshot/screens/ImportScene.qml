import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Inventory

// The product import screen as scripts/screenshots renders it, in the theme
// and language given, one step or state per scene: "intro", "error" (the
// introduction's banner), "busy", "locked", "mapping" (a blank header and
// no cost column), "preview" (ready, warned and blocked rows) and "result"
// (updated and skipped rows, with the undo). No services run: the screen
// is shown over a stand-in of its state holding sample values.
QiroSnackBarHost {
    id: root

    property string screen: "ImportProductsScreen"
    property string scene: "intro"
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)
    readonly property bool fr: root.language === "fr"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    QtObject {
        id: sample
        readonly property var t: root.texts
        property string step: root.scene === "mapping" ? "mapping"
                              : root.scene === "preview" ? "preview"
                              : root.scene === "result" ? "result" : "intro"
        property bool busy: root.scene === "busy"
        property bool locked: root.scene === "locked"
        property string errorText: root.scene === "error" ? t.importNoRows : ""
        property var columnChoices: [t.importNotMapped, "Article", "Prix de vente", t.importColumnPrefix + "3", "Qté"]
        property var mappingRows: [
            { field: "name", label: t.importFieldName, required: true, choice: 1 },
            { field: "costPrice", label: t.importFieldCostPrice, required: true, choice: 0 },
            { field: "sellingPrice", label: t.importFieldSellingPrice, required: true, choice: 2 },
            { field: "quantity", label: t.importFieldQuantity, required: false, choice: 4 },
            { field: "lowStockThreshold", label: t.importFieldLowStockThreshold, required: false, choice: 0 },
            { field: "category", label: t.importFieldCategory, required: false, choice: 0 },
            { field: "unit", label: t.importFieldUnit, required: false, choice: 0 },
            { field: "minPrice", label: t.importFieldMinPrice, required: false, choice: 0 },
            { field: "imei", label: t.importFieldImei, required: false, choice: 0 }
        ]
        property bool canContinue: false
        property string mappingProblem: t.importRequiredNotMapped + t.importFieldCostPrice + "."
        property var previewHeaders: [t.importRowNumber, t.importFieldName, t.importFieldCostPrice,
            t.importFieldSellingPrice, t.importFieldQuantity, t.importFieldCategory, t.importStatusColumn]
        readonly property var sampleRows: [
            { number: "1", name: "Rice 5kg", cost: "3000", selling: "3500", quantity: "20", category: "Food", status: "ok", issues: "" },
            { number: "2", name: "Haircut", cost: "0", selling: "2000", quantity: t.importUntracked, category: "-", status: "ok", issues: "" },
            { number: "3", name: "Savon", cost: "3000", selling: "2500", quantity: "4", category: "-", status: "warning", issues: t.importIssueSellingBelowCost },
            { number: "4", name: "-", cost: "1000", selling: "1200", quantity: "3", category: "-", status: "blocked", issues: t.importIssueMissingName },
            { number: "5", name: "Samsung A14", cost: "80000", selling: "95000", quantity: t.importUntracked, category: "Phones", status: "blocked",
              issues: t.importIssueInvalidQuantity + ", " + t.importIssueInvalidImei }
        ]
        property ListModel previewModel: ListModel {}
        Component.onCompleted: previewModel.append(sampleRows)
        property int totalCount: 5
        property int validCount: 3
        property int untrackedCount: 1
        property string readyText: "3" + t.importReady
        property string attentionText: "2" + t.importNeedAttention
        property string untrackedText: "1" + t.importUntrackedCount
        property string importButtonText: t.importButtonBefore + "3" + t.importButtonAfter
        property bool canImport: true
        property string mode: "skip"
        property string importedText: "2" + t.importImportedLine
        property string updatedText: "1" + t.importUpdatedLine
        property string skippedText: "2" + t.importSkippedLine
        property int updatedCount: 1
        property int skippedCount: 2
        property var skippedLines: ["#4 : " + t.importReasonMissingName, "#6 Rice 5kg: " + t.importReasonDuplicate]
        property bool canUndo: true
        function chooseFile() {}
        function downloadTemplate() {}
        function setColumn(field, choice) {}
        function buildPreview() {}
        function importRows() {}
        function undoImport() {}
        function done() {}
    }

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Qiro/Inventory/" + root.screen + ".qml",
                                         { texts: root.texts, importer: sample })
    }
}
