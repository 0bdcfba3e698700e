import QtQuick
import QtTest
import Qiro.Design
import Qiro.Bloc
import Qiro.Categories

// The category views: the intake section's header and group counters over a
// phones form, errors forcing groups open, the inputs (digit filters that
// also clean pasted text, money's fixed suffix, the percent display, chips,
// the date dialog) and the picker's search and sections.
TestCase {
    id: testCase
    name: "CategoryViews"
    when: windowShown
    visible: true
    width: 480
    height: 900

    readonly property var en: AppTexts.inLanguage("en")
    readonly property var fr: AppTexts.inLanguage("fr")

    // One field of every kind the built-ins lack.
    readonly property var sampleTemplate: ({
        id: "t1", nameEn: "Spare parts", iconKey: "hardware", colorValue: 4280251486,
        isBuiltIn: false, fields: [
            { key: "price", labelEn: "Price", type: "money", group: "details" },
            { key: "minutes", labelEn: "Minutes", type: "number", group: "details", maxValue: 60 },
            { key: "bought", labelEn: "Bought on", type: "date", group: "provenance", isRequired: true },
            { key: "wear", labelEn: "Wear", type: "percent", group: "physical" },
            { key: "load", labelEn: "Load", type: "percent", group: "physical", minValue: 0, maxValue: 1000 },
            { key: "serial", labelEn: "Serial", type: "identifier", group: "identity", isRequired: true }
        ],
        defaultWarrantyMonths: 0, tracksUnits: false, swapEligible: false
    })

    Component {
        id: formComponent
        CategoryIntakeForm {}
    }
    Component {
        id: sectionComponent
        CategoryIntakeSection { width: 460 }
    }
    Component {
        id: inputComponent
        CategoryFieldInput { width: 460 }
    }
    Component {
        id: pickerComponent
        CategoryPickerSheet {}
    }

    function makeForm(props) {
        return createTemporaryObject(formComponent, testCase, props)
    }
    function phonesSection(texts, french) {
        const form = makeForm({ templateId: "qiro.builtin.phones" })
        return createTemporaryObject(sectionComponent, testCase,
                                     { controller: form.controller, texts: texts, french: french })
    }

    function test_anEmptyPhonesFormCountsItsRequiredFieldsPerGroup() {
        const section = phonesSection(en, false)
        compare(findChild(section, "intakeTitle").text, "Phones & Electronics details")
        compare(findChild(section, "intakeStatus").text, "0 of 5 required")
        const expected = [["identity", "0/1"], ["physical", "0/3"], ["functional", ""],
                          ["provenance", ""], ["media", "0/1"]]
        for (const [group, counter] of expected) {
            verify(findChild(section, "intakeGroup_" + group), group)
            compare(findChild(section, "groupCounter_" + group).visible, counter !== "", group)
            if (counter !== "")
                compare(findChild(section, "groupCounterText_" + group).text, counter, group)
        }
        verify(!findChild(section, "intakeGroup_details"))
    }

    function test_theFrenchTitleAndStatus() {
        const section = phonesSection(fr, true)
        compare(findChild(section, "intakeTitle").text, "Détails Téléphones et électronique")
        compare(findChild(section, "intakeStatus").text, "0 sur 5 obligatoires")
    }

    function test_aFailedValidationHoldsAClosedGroupOpenUntilItsFieldIsFilled() {
        const section = phonesSection(en, false)
        const group = findChild(section, "intakeGroup_physical")
        mouseClick(findChild(section, "groupHeading_physical"))
        verify(!group.shownOpen)
        verify(!section.controller.validate())
        verify(group.hasError)
        verify(group.shownOpen)
        verify(Qt.colorEqual(group.border.color, Theme.alpha(CategoryStyle.error, CategoryStyle.section.errorBorderAlpha)))
        for (const key of ["cond_screen", "cond_back", "cond_frame"])
            section.controller.toggleOne(key, "perfect")
        verify(!group.hasError)
        verify(!group.shownOpen)
    }

    function test_everythingRequiredDoneTurnsTheHeaderGreen() {
        const form = makeForm({ templateId: "qiro.builtin.phones",
                                initialValues: { imei: "490154203237518", cond_screen: "perfect", cond_back: "perfect",
                                                 cond_frame: "perfect", photos: { front: "/tmp/front.jpg" } } })
        const section = createTemporaryObject(sectionComponent, testCase, { controller: form.controller, texts: en, french: false })
        compare(findChild(section, "intakeStatus").text, "All required fields done")
        verify(Qt.colorEqual(findChild(section, "groupCounterText_physical").color, CategoryStyle.good))
        tryCompare(findChild(section, "ringCheck"), "opacity", 1)
    }

    function test_digitBoxesCleanTypedAndPastedText_data() {
        return [
            { tag: "IMEI pasted with separators and a letter", template: "qiro.builtin.phones", key: "imei",
              typed: "35-69 38 A", kept: "356938" },
            { tag: "IMEI cut at 15 digits", template: "qiro.builtin.phones", key: "imei",
              typed: "4901542032375189999", kept: "490154203237518" },
            { tag: "number keeps no sign or decimal point", template: "qiro.builtin.phones", key: "warranty_months",
              typed: "-1.5", kept: "15" },
        ]
    }
    function test_digitBoxesCleanTypedAndPastedText(data) {
        const form = makeForm({ templateId: data.template })
        const input = createTemporaryObject(inputComponent, testCase,
                                            { controller: form.controller, fieldKey: data.key, texts: en })
        const box = findChild(input, "identifierBox_" + data.key) || findChild(input, "textBox_" + data.key)
        box.field.forceActiveFocus()
        box.text = data.typed
        compare(box.text, data.kept)
        compare(form.controller.text(data.key), data.kept)
    }

    function test_anImeiShowsItsCounterErrorAndWarning() {
        const form = makeForm({ templateId: "qiro.builtin.phones", initialValues: { imei: "49015420323751" } })
        const input = createTemporaryObject(inputComponent, testCase, { controller: form.controller, fieldKey: "imei", texts: en })
        compare(findChild(input, "identifierCounter_imei").text, "14/15")
        verify(!findChild(input, "identifierError_imei").visible)
        verify(!form.validate())
        verify(findChild(input, "identifierError_imei").visible)
        compare(findChild(input, "identifierError_imei").text, "An IMEI is 15 digits.")
        // A wrong check digit completes the box and only warns.
        form.controller.setValueFrom("imei", "490154203237519")
        verify(!findChild(input, "identifierError_imei").visible)
        verify(findChild(input, "identifierComplete_imei").visible)
        verify(findChild(input, "identifierWarning_imei").visible)
        form.validate()
        verify(!form.controller.showsErrorFor("imei"))
        verify(!findChild(input, "identifierError_imei").visible)
    }

    function test_moneyEndsInFcfaAndNumbersIgnoreTheirBounds() {
        const form = makeForm({ templateValue: sampleTemplate })
        const money = createTemporaryObject(inputComponent, testCase, { controller: form.controller, fieldKey: "price", texts: fr })
        compare(money.editor.suffixText, "FCFA")
        const minutes = createTemporaryObject(inputComponent, testCase, { controller: form.controller, fieldKey: "minutes", texts: en })
        const box = findChild(minutes, "textBox_minutes")
        box.field.forceActiveFocus()
        box.text = "75"
        compare(form.controller.value("minutes"), "75")
    }

    function test_percentShowsItsValueRoundedAndColouredByTheUnroundedOne_data() {
        return [
            { tag: "no value shows the upper bound", key: "wear", stored: undefined, text: "100%", color: CategoryStyle.good, slider: 100 },
            { tag: "55.6 rounds up, red", key: "wear", stored: "55.6", text: "56%", color: CategoryStyle.error, slider: 55.6 },
            { tag: "59.5 shows 60 but stays red", key: "wear", stored: "59.5", text: "60%", color: CategoryStyle.error, slider: 59.5 },
            { tag: "150 is held at the bound", key: "wear", stored: "150", text: "100%", color: CategoryStyle.good, slider: 100 },
            { tag: "1000-wide field steps by 10", key: "load", stored: "700", text: "700%", color: CategoryStyle.good, slider: 700 },
        ]
    }
    function test_percentShowsItsValueRoundedAndColouredByTheUnroundedOne(data) {
        const initial = {}
        if (data.stored !== undefined)
            initial[data.key] = data.stored
        const form = makeForm({ templateValue: sampleTemplate, initialValues: initial })
        const input = createTemporaryObject(inputComponent, testCase, { controller: form.controller, fieldKey: data.key, texts: en })
        const text = findChild(input, "percentText_" + data.key)
        compare(text.text, data.text)
        verify(Qt.colorEqual(text.color, data.color))
        compare(findChild(input, "percentSlider_" + data.key).value, data.slider)
        if (data.stored === undefined)
            compare(form.controller.value(data.key), undefined)
        if (data.key === "load")
            compare(findChild(input, "percentSlider_" + data.key).stepSize, 10)
    }

    function test_chipsToggleThroughTheController() {
        const form = makeForm({ templateId: "qiro.builtin.phones" })
        const screen = createTemporaryObject(inputComponent, testCase, { controller: form.controller, fieldKey: "cond_screen", texts: en })
        mouseClick(findChild(screen, "chip_cond_screen_scratched"))
        compare(form.controller.value("cond_screen"), "scratched")
        mouseClick(findChild(screen, "chip_cond_screen_scratched"))
        compare(form.controller.value("cond_screen"), undefined)
        const extras = createTemporaryObject(inputComponent, testCase, { controller: form.controller, fieldKey: "accessories", texts: en })
        mouseClick(findChild(extras, "chip_accessories_box"))
        mouseClick(findChild(extras, "chip_accessories_cable"))
        compare(form.controller.listValue("accessories"), ["box", "cable"])
        mouseClick(findChild(extras, "chip_accessories_box"))
        mouseClick(findChild(extras, "chip_accessories_cable"))
        compare(form.controller.value("accessories"), undefined)
    }

    function test_theDateDialogStoresTheDayPickedAndClearRemovesIt() {
        const form = makeForm({ templateValue: sampleTemplate, initialValues: { bought: "31/12/2024" } })
        const input = createTemporaryObject(inputComponent, testCase, { controller: form.controller, fieldKey: "bought", texts: en })
        compare(findChild(input, "dateText_bought").text, "31/12/2024")
        input.editor.openPicker()
        const picker = input.editor.picker
        tryVerify(() => picker.opened)
        // An unreadable stored date opens on today.
        const today = new Date()
        compare(picker.chosen.getFullYear(), today.getFullYear())
        compare(picker.firstDate.getFullYear(), today.getFullYear() - 20)
        compare(picker.lastDate.getFullYear(), today.getFullYear() + 20)
        picker.chosen = new Date(2025, 2, 7)
        mouseClick(findChild(picker.contentItem, "dateOk"))
        compare(form.controller.value("bought"), "2025-03-07")
        mouseClick(findChild(input, "dateClear_bought"))
        compare(form.controller.value("bought"), undefined)
    }

    function templateNamed(id, name, builtIn, fieldLabel) {
        return { id: id, nameEn: name, iconKey: "category", colorValue: 4285887861, isBuiltIn: builtIn,
                 fields: fieldLabel ? [{ key: "f", labelEn: fieldLabel, labelFr: "Étiquette française" }] : [],
                 defaultWarrantyMonths: 0, tracksUnits: false, swapEligible: false }
    }

    function test_thePickerSearchesOnlyAboveFiveTemplates_data() {
        const five = [templateNamed("a", "Phones", true), templateNamed("b", "Fabrics", true),
                      templateNamed("c", "Shoes", true), templateNamed("d", "Drinks", true),
                      templateNamed("e", "Spare parts", false)]
        return [
            { tag: "five", offered: five, search: false },
            { tag: "six", offered: five.concat([templateNamed("f", "Cables", false, "Phone model")]), search: true },
        ]
    }
    function test_thePickerSearchesOnlyAboveFiveTemplates(data) {
        const sheet = createTemporaryObject(pickerComponent, testCase, { texts: en, french: false })
        sheet.showWith(null, data.offered)
        tryVerify(() => sheet.opened)
        compare(findChild(sheet.contentItem, "pickerSearch").visible, data.search)
        verify(findChild(sheet.contentItem, "noCategoryTile").visible)
        verify(findChild(sheet.contentItem, "noCategoryDot").selected)
    }

    function test_aQueryHidesNoCategoryAndSplitsTheSections() {
        const sheet = createTemporaryObject(pickerComponent, testCase, { texts: en, french: false })
        const offered = [templateNamed("a", "Phones", true), templateNamed("b", "Fabrics", true),
                         templateNamed("c", "Shoes", true), templateNamed("d", "Drinks", true),
                         templateNamed("e", "Spare parts", false), templateNamed("f", "Cables", false, "Phone model")]
        sheet.showWith(offered[4], offered)
        tryVerify(() => sheet.opened)
        const content = sheet.contentItem
        verify(!findChild(content, "noCategoryDot").selected)
        sheet.pickerState.query = "  PHONE "
        verify(!findChild(content, "noCategoryTile").visible)
        verify(findChild(content, "pickerBuiltInLabel").visible)
        verify(findChild(content, "pickerOwnLabel").visible)   // "Cables" by its English field label
        sheet.pickerState.query = "française"
        verify(findChild(content, "pickerNoMatch").visible)
        verify(!findChild(content, "pickerBuiltInLabel").visible)
        verify(!findChild(content, "pickerOwnLabel").visible)
    }

    function test_thePickerAnswersAChoiceNoCategoryOrManage() {
        const sheet = createTemporaryObject(pickerComponent, testCase, { texts: en, french: false })
        const picked = createTemporaryObject(signalSpy, testCase, { target: sheet, signalName: "picked" })
        const manage = createTemporaryObject(signalSpy, testCase, { target: sheet, signalName: "manageRequested" })
        const dismissed = createTemporaryObject(signalSpy, testCase, { target: sheet, signalName: "dismissed" })
        const offered = [templateNamed("a", "Phones", true), templateNamed("e", "Spare parts", false)]

        sheet.showWith(null, offered)
        tryVerify(() => sheet.opened)
        const tileE = findChild(sheet.contentItem, "pickerTile_e")
        tryVerify(() => tileE.width > 0)   // laid out
        mouseClick(tileE)
        compare(picked.count, 1)
        verify(picked.signalArguments[0][0] !== null && picked.signalArguments[0][0] !== undefined)
        tryVerify(() => !sheet.visible)

        sheet.showWith(null, offered)
        tryVerify(() => sheet.opened)
        const none = findChild(sheet.contentItem, "noCategoryTile")
        tryVerify(() => none.width > 0)
        mouseClick(none)
        compare(picked.count, 2)
        verify(picked.signalArguments[1][0] === null || picked.signalArguments[1][0] === undefined)
        tryVerify(() => !sheet.visible)

        sheet.showWith(null, offered)
        tryVerify(() => sheet.opened)
        const manageButton = findChild(sheet.contentItem, "manageCategories")
        tryVerify(() => manageButton.width > 0)
        mouseClick(manageButton)
        compare(manage.count, 1)
        tryVerify(() => !sheet.visible)
        compare(dismissed.count, 0)

        sheet.showWith(null, offered)
        tryVerify(() => sheet.opened)
        sheet.close()
        tryCompare(dismissed, "count", 1)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
    Component {
        id: bodyComponent
        CategoryDetailsBody { width: 460 }
    }

    function test_theDetailsCardOffersEditAndTrackingOnlyWithTheHostsRight_data() {
        return [{ tag: "may manage", canManage: true }, { tag: "may not", canManage: false }]
    }
    function test_theDetailsCardOffersEditAndTrackingOnlyWithTheHostsRight(data) {
        const body = createTemporaryObject(bodyComponent, testCase, {
            texts: en, canManage: data.canManage, handsetMissing: true,
            templateRow: { name: "Phones & Electronics", iconKey: "phone", color: "#E94560" },
            groups: [{ group: "physical", title: "Physical condition", rows: [
                { key: "cond_back", label: "Back", iconKey: "phone", kind: "pill", text: "Scratched",
                  color: "#F59E0B", mark: "dot", longText: false },
                { key: "battery_health", label: "Battery health", iconKey: "battery", kind: "percent",
                  text: "87%", percent: 87, color: "#10B981", longText: false }] }]
        })
        compare(findChild(body, "detailsTitle").text, "Phones & Electronics details")
        verify(findChild(body, "trackNotice").visible)
        compare(findChild(body, "trackButton").visible, data.canManage)
        compare(findChild(body, "editDetails").visible, data.canManage)
        compare(findChild(body, "detailPillText_cond_back").text, "Scratched")
        compare(findChild(body, "detailPercent_battery_health").text, "87%")
    }

    Component {
        id: editorComponent
        Loader { width: 480; height: 900; source: "qrc:/Qiro/Categories/CategoryEditorScreen.qml" }
    }
    Component {
        id: managerComponent
        Loader { width: 480; height: 900; source: "qrc:/Qiro/Categories/CategoryManagerScreen.qml" }
    }

    function sheetOf(screen) {
        for (let i = 0; i < screen.data.length; ++i) {
            if (screen.data[i].objectName === "fieldSheet")
                return screen.data[i]
        }
        return null
    }

    function test_theFieldSheetAddsAChoiceFieldAndTheHandleOrderDropsIt() {
        const loader = createTemporaryObject(editorComponent, testCase)
        tryVerify(() => loader.status === Loader.Ready)
        const screen = loader.item
        const editor = screen.editorState
        compare(findChild(screen, "editorTitle").text, "New category")
        verify(findChild(screen, "noFieldsPanel").visible)

        const sheet = sheetOf(screen)
        for (const name of ["Size", "Colour"]) {
            sheet.edit(-1)
            tryVerify(() => sheet.opened)
            sheet.sheetState.name = name
            sheet.save()
            tryVerify(() => !sheet.visible)
        }
        // A choice type without choices stays open with its message.
        sheet.edit(-1)
        tryVerify(() => sheet.opened)
        sheet.sheetState.name = "Grade"
        const chip = findChild(sheet.contentItem, "type_select")
        tryVerify(() => chip.width > 0)
        tryVerify(() => chip.x + chip.width <= chip.parent.width)   // wrapped
        mouseClick(chip)
        compare(sheet.sheetState.type, "select")
        sheet.save()
        verify(sheet.visible)
        verify(findChild(sheet.contentItem, "choicesError").visible)
        sheet.sheetState.addChoice(" Good ")
        verify(!findChild(sheet.contentItem, "choicesError").visible)
        sheet.save()
        tryVerify(() => !sheet.visible)
        compare(editor.fields.map(f => f.key), ["size", "colour", "grade"])
        compare(findChild(screen, "fieldsCount").text, "3 fields")

        // The last row dropped in the first gap, then the first row after the last.
        const list = findChild(screen, "fieldList")
        list.drop(2, 0)
        compare(editor.fields.map(f => f.key), ["grade", "size", "colour"])
        list.drop(0, 3)
        compare(editor.fields.map(f => f.key), ["size", "colour", "grade"])

        // Saving without a name shows the error until the name changes.
        screen.save()
        verify(findChild(screen, "nameError").visible)
        editor.name = "S"
        verify(!findChild(screen, "nameError").visible)
    }

    function test_aDraggedRowLandsInTheGapItsCentreIsIn() {
        const loader = createTemporaryObject(editorComponent, testCase)
        tryVerify(() => loader.status === Loader.Ready)
        const screen = loader.item
        const sheet = sheetOf(screen)
        for (const name of ["A", "B", "C"]) {
            sheet.sheetState.openFrom("", screen.editorState.otherKeys(-1))
            sheet.sheetState.name = name
            sheet.sheetState.commitTo(screen.editorState, -1)
        }
        const list = findChild(screen, "fieldList")
        tryVerify(() => findChild(list, "fieldRow_c").y > 0)   // laid out
        const rowA = findChild(list, "fieldRow_a")
        const rowC = findChild(list, "fieldRow_c")
        // A's centre dropped below C's centre: gap 3; C's above A's: gap 0.
        compare(list.gapFor(0, rowC.y + rowC.height), 3)
        compare(list.gapFor(2, rowA.y), 0)
        compare(list.gapFor(1, findChild(list, "fieldRow_b").y + 1), 1)
    }

    function test_theManagerWithoutAStoreShowsEmptyListsAndNoLock() {
        const loader = createTemporaryObject(managerComponent, testCase)
        tryVerify(() => loader.status === Loader.Ready)
        const screen = loader.item
        tryVerify(() => !screen.managerState.loading)
        verify(!findChild(screen, "lockPanel").visible)
        verify(findChild(screen, "noOwnPanel").visible)
        verify(findChild(screen, "newCategoryButton").visible)
    }
}
