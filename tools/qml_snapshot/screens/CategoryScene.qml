import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Categories

// The category views as scripts/screenshots renders them, without services:
// `screen` is one of
//   CategoryManagerScreen   the manager without a store (empty lists)
//   CategoryEditorScreen    a new category; the scene "fields" adds three
//                           fields, "sheet" opens the field sheet on a
//                           choice field with two choices
//   CategoryIntakeSection   a phones form, empty; the scene "errors" after a
//                           failed validation with a short IMEI
//   CategoryPickerSheet     the picker over six categories, one selected
//   CategoryDetailsCard     the card's body for a sample phone with the
//                           tracking notice
QiroSnackBarHost {
    id: root

    property string screen: "CategoryIntakeSection"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property bool french: root.language === "fr"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    function templateNamed(id, nameEn, nameFr, builtIn, fields, warranty, iconKey, colour) {
        const list = []
        for (let i = 0; i < fields; ++i)
            list.push({ key: "f" + i, labelEn: "Field " + i })
        return { id: id, nameEn: nameEn, nameFr: nameFr, iconKey: iconKey, colorValue: colour, isBuiltIn: builtIn,
                 fields: list, defaultWarrantyMonths: warranty, tracksUnits: fields > 10, swapEligible: fields > 10,
                 taglineEn: builtIn ? "Ready-made fields" : undefined, taglineFr: builtIn ? "Champs prêts à l'emploi" : undefined }
    }

    Loader {
        id: page
        anchors.fill: parent
        active: root.screen === "CategoryManagerScreen" || root.screen === "CategoryEditorScreen"
        onLoaded: later.start()
        Component.onCompleted: if (active) setSource("qrc:/Qiro/Categories/" + root.screen + ".qml",
                                                     { texts: root.texts, french: root.french })
    }

    CategoryIntakeForm {
        id: phones
        templateId: "qiro.builtin.phones"
        productId: "p1"
        initialValues: root.scene === "errors" ? { imei: "49015420323751", cond_screen: "scratched" } : ({})
    }
    Flickable {
        visible: root.screen === "CategoryIntakeSection"
        anchors.fill: parent
        anchors.margins: Theme.space.md
        contentHeight: section.implicitHeight
        CategoryIntakeSection {
            id: section
            width: parent.width
            controller: phones.controller
            french: root.french
            texts: root.texts
        }
    }

    CategoryPickerSheet {
        id: picker
        texts: root.texts
        french: root.french
    }

    Column {
        visible: root.screen === "CategoryDetailsCard"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.space.md
        CategoryDetailsBody {
            width: parent.width
            texts: root.texts
            canManage: true
            handsetMissing: true
            templateRow: ({ name: root.french ? "Téléphones et électronique" : "Phones & Electronics",
                            iconKey: "phone", color: "#E94560" })
            groups: [
                { group: "identity", title: root.french ? "Identification" : "Identification", rows: [
                    { key: "imei", label: "IMEI", iconKey: "barcode", kind: "text", text: "490154203237518", longText: false },
                    { key: "model", label: root.french ? "Modèle" : "Model", iconKey: "phone", kind: "copy", text: "Tecno Spark 10", longText: false }
                ] },
                { group: "physical", title: root.french ? "État physique" : "Physical condition", rows: [
                    { key: "cond_screen", label: root.french ? "Écran" : "Screen", iconKey: "screen", kind: "pill",
                      text: root.french ? "Parfait" : "Perfect", color: "#10B981", mark: "check", longText: false },
                    { key: "cond_back", label: root.french ? "Face arrière" : "Back", iconKey: "phone", kind: "pill",
                      text: root.french ? "Rayé" : "Scratched", color: "#F59E0B", mark: "dot", longText: false }
                ] },
                { group: "functional", title: root.french ? "Tests fonctionnels" : "Functional checks", rows: [
                    { key: "battery_health", label: root.french ? "Santé de la batterie" : "Battery health", iconKey: "battery",
                      kind: "percent", text: "87%", percent: 87, color: "#10B981", longText: false },
                    { key: "water_damage", label: root.french ? "Témoin de dégât des eaux déclenché" : "Water damage indicator tripped",
                      iconKey: "water", kind: "pill", text: root.french ? "Non" : "No", color: "#9CA3AF", mark: "dash", longText: false }
                ] }
            ]
        }
    }

    Timer { id: later; interval: 250; onTriggered: root.play() }
    Component.onCompleted: if (!page.active) later.start()

    function stateOf(item, name) {
        for (let i = 0; i < item.resources.length; ++i) {
            if (item.resources[i].objectName === name)
                return item.resources[i]
        }
        return null
    }

    function play() {
        if (root.screen === "CategoryIntakeSection" && root.scene === "errors")
            phones.validate()
        if (root.screen === "CategoryPickerSheet") {
            const offered = [
                templateNamed("qiro.builtin.phones", "Phones & Electronics", "Téléphones et électronique", true, 18, 12, "phone", 4293477728),
                templateNamed("qiro.builtin.accessories", "Accessories", "Accessoires", true, 3, 3, "headphones", 4282339765),
                templateNamed("qiro.builtin.computers", "Computers", "Ordinateurs", true, 5, 6, "laptop", 4287349578),
                templateNamed("qiro.builtin.groceries", "Groceries", "Épicerie", true, 2, 0, "grocery", 4279286145),
                templateNamed("qiro.builtin.fashion", "Fashion", "Mode", true, 4, 0, "fashion", 4294278144),
                templateNamed("spare", "Spare parts", undefined, false, 2, 0, "hardware", 4278190080 + 0x0F3460)
            ]
            picker.showWith(offered[1], offered)
        }
        if (root.screen === "CategoryEditorScreen" && (root.scene === "fields" || root.scene === "sheet")) {
            const editor = page.item.editorState
            editor.name = root.french ? "Pièces détachées" : "Spare parts"
            editor.warrantyMonths = 3
            const sheet = findSheet(page.item)
            const fields = [["Part number", "identifier"], ["Condition", "select"], ["Fits", "text"]]
            for (const [name, type] of fields) {
                sheet.sheetState.openFrom("", editor.otherKeys(-1))
                sheet.sheetState.name = name
                sheet.sheetState.type = type
                if (type === "select") {
                    sheet.sheetState.addChoice("New")
                    sheet.sheetState.addChoice("Used")
                }
                sheet.sheetState.commitTo(editor, -1)
            }
            if (root.scene === "sheet")
                sheet.edit(1)
        }
    }
    function findSheet(item) {
        for (let i = 0; i < item.data.length; ++i) {
            if (item.data[i].objectName === "fieldSheet")
                return item.data[i]
        }
        return null
    }
}
