import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtTest
import Qiro.Design

// The core views: what they show and how they answer taps.
TestCase {
    id: testCase
    name: "CoreViews"
    when: windowShown
    visible: true   // the views under test take pointer events
    width: 420
    height: 600

    Component {
        id: buttonComponent
        QiroButton { width: 300; label: "Save" }
    }
    Component {
        id: backRowComponent
        RowLayout {
            property alias back: back
            property alias next: next
            spacing: 0
            QiroBackButton { id: back; canGoBack: false }
            Rectangle { id: next; implicitWidth: 30; implicitHeight: 30 }
        }
    }
    Component {
        id: syncComponent
        SyncIndicator { status: "synced" }
    }
    Component {
        id: tagComponent
        QiroTag { label: "new"; color: "#10B981" }
    }
    Component {
        id: cardComponent
        QiroCard { width: 200 }
    }
    Component {
        id: emptyComponent
        QiroEmptyState { width: 400; height: 500; title: "Nothing here" }
    }
    Component {
        id: fieldComponent
        QiroTextField { width: 300 }
    }
    Component {
        id: chipComponent
        QiroFilterChip { label: "All" }
    }
    Component {
        id: listItemComponent
        QiroListItem { width: 300; Item { implicitWidth: 100; implicitHeight: 20 } }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function init() { hapticsLog.clear() }
    function cleanup() {
        Theme.dark = false
        Motion.reduced = false
    }

    function spyOn(target, signal) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signal })
    }

    function test_tapPlaysTheMediumHapticThenEmits() {
        const button = createTemporaryObject(buttonComponent, testCase)
        const pressed = spyOn(button, "pressed")
        mouseClick(button)
        compare(pressed.count, 1)
        compare(hapticsLog.kinds(), ["medium"])
    }

    function test_buttonsThatCannotBeTappedIgnoreTapsAndLookTheSame_data() {
        return [{ tag: "loading", props: { isLoading: true } }, { tag: "without action", props: { enabled: false } }]
    }

    function test_buttonsThatCannotBeTappedIgnoreTapsAndLookTheSame(data) {
        const button = createTemporaryObject(buttonComponent, testCase, data.props)
        const pressed = spyOn(button, "pressed")
        const body = findChild(button, "buttonBody")
        mousePress(button)
        wait(150)
        compare(body.scale, 1, "does not shrink")
        mouseRelease(button)
        mouseClick(button)
        compare(pressed.count, 0)
        compare(hapticsLog.kinds(), [])
        verify(Qt.colorEqual(body.color, "#e94560"), "full colour")
        compare(findChild(button, "buttonLoader").visible, data.props.isLoading === true)
        compare(findChild(button, "buttonLabel").parent.visible, data.props.isLoading !== true)
    }

    function test_aPressedButtonShrinksTo096() {
        const button = createTemporaryObject(buttonComponent, testCase)
        const body = findChild(button, "buttonBody")
        mousePress(button)
        tryCompare(body, "scale", 0.96, 1000)
        mouseRelease(button)
        tryCompare(body, "scale", 1, 1000)
    }

    function test_outlinedButtonTakesItsColourEverywhere() {
        const button = createTemporaryObject(buttonComponent, testCase, { isOutlined: true, color: "#EF4444", isLoading: true })
        const body = findChild(button, "buttonBody")
        verify(Qt.colorEqual(body.color, "transparent"))
        compare(body.border.width, 1.5)
        verify(Qt.colorEqual(body.border.color, "#ef4444"))
        verify(Qt.colorEqual(findChild(button, "buttonLoader").color, "#ef4444"))
        button.isLoading = false
        verify(Qt.colorEqual(findChild(button, "buttonLabel").color, "#ef4444"))
    }

    function test_backButtonAtTheRootTakesNoSpace() {
        const row = createTemporaryObject(backRowComponent, testCase)
        waitForRendering(row)
        compare(row.back.width, 0)
        compare(row.next.x, 0)
        row.back.canGoBack = true
        tryCompare(row.next, "x", 40)
        const pressed = spyOn(row.back, "pressed")
        mouseClick(row.back)
        compare(pressed.count, 1)
        compare(hapticsLog.kinds(), ["light"])
    }

    function test_syncIndicatorComparesExactly_data() {
        return [
            { tag: "synced", status: "synced", color: "#10b981", glyph: Icons.cloudDone, family: Icons.roundedFamily },
            { tag: "pending", status: "pending", color: "#f59e0b", glyph: Icons.cloudUpload, family: Icons.roundedFamily },
            { tag: "failed", status: "failed", color: "#ef4444", glyph: Icons.cloudOff, family: Icons.roundedFamily },
            { tag: "Synced", status: "Synced", color: "#9ca3af", glyph: Icons.cloud, family: Icons.outlinedFamily },
            { tag: "empty", status: "", color: "#9ca3af", glyph: Icons.cloud, family: Icons.outlinedFamily }
        ]
    }

    function test_syncIndicatorComparesExactly(data) {
        const icon = createTemporaryObject(syncComponent, testCase, { status: data.status })
        verify(Qt.colorEqual(icon.color, data.color), icon.color)
        compare(icon.text, data.glyph)
        compare(icon.font.family, data.family)
        compare(icon.width, 20)
    }

    function test_tagShowsCapitalsOnAFaintPill() {
        const tag = createTemporaryObject(tagComponent, testCase)
        // The label keeps its text; its style shows it in capitals.
        compare(findChild(tag, "tagLabel").text, "new")
        compare(findChild(tag, "tagLabel").font.capitalization, Font.AllUppercase)
        const pill = findChild(tag, "tagPill")
        fuzzyCompare(pill.color.a, 0.15, 0.01)
        verify(Qt.colorEqual(Qt.rgba(pill.color.r, pill.color.g, pill.color.b, 1), "#10b981"))
        fuzzyCompare(findChild(tag, "tagLabel").font.letterSpacing, 1.2, 0.02)
    }

    function test_cardBorder() {
        const plain = createTemporaryObject(cardComponent, testCase)
        compare(plain.border.width, 0.5)
        verify(Qt.colorEqual(plain.border.color, "#e5e7eb"))
        const accented = createTemporaryObject(cardComponent, testCase, { accentColor: "#10B981" })
        compare(accented.border.width, 1)
        fuzzyCompare(accented.border.color.a, 0.25, 0.01)
        Theme.dark = true
        verify(Qt.colorEqual(plain.color, "#1a1a2e"))
    }

    // The button needs both a label and an action; either alone shows none.
    function test_emptyStateShowsAButtonOnlyWithLabelAndAction_data() {
        return [
            { tag: "neither", label: "", withAction: false, shown: false },
            { tag: "label only", label: "Add", withAction: false, shown: false },
            { tag: "action only", label: "", withAction: true, shown: false },
            { tag: "both", label: "Add", withAction: true, shown: true }
        ]
    }

    function test_emptyStateShowsAButtonOnlyWithLabelAndAction(data) {
        let calls = 0
        const props = { message: "Add one", actionLabel: data.label }
        if (data.withAction) props.action = () => { ++calls }
        const empty = createTemporaryObject(emptyComponent, testCase, props)
        verify(findChild(empty, "emptyMessage").visible)
        compare(findChild(empty, "emptyAction").visible, data.shown)
        if (!data.shown) return
        tryCompare(empty, "entrance", 1, 1000)
        mouseClick(findChild(empty, "emptyAction"))
        compare(calls, 1)
    }

    // A panel declared hidden (a screen's "no results" while its list loads)
    // keeps its entrance until it shows, and plays it again each time.
    function test_emptyStateEntersWhenItComesIntoView() {
        const empty = createTemporaryObject(emptyComponent, testCase, { visible: false })
        wait(Theme.emptyState.entranceMs * 2)
        compare(empty.entrance, 0)
        empty.visible = true
        verify(empty.entrance < 1)
        tryCompare(empty, "entrance", 1, 1000)
        empty.visible = false
        empty.visible = true
        verify(empty.entrance < 1)
        tryCompare(empty, "entrance", 1, 1000)
    }

    // The capitalisation reaches the platform's input method; the typed
    // text itself is never rewritten.
    function test_textFieldHandsItsCapitalisationToTheInputMethod_data() {
        return [
            { tag: "none", mode: QiroTextField.None, set: Qt.ImhNoAutoUppercase, unset: Qt.ImhUppercaseOnly },
            { tag: "characters", mode: QiroTextField.Characters, set: Qt.ImhUppercaseOnly, unset: Qt.ImhNoAutoUppercase },
            { tag: "words", mode: QiroTextField.Words, set: 0, unset: Qt.ImhNoAutoUppercase | Qt.ImhUppercaseOnly }
        ]
    }
    function test_textFieldHandsItsCapitalisationToTheInputMethod(data) {
        const field = createTemporaryObject(fieldComponent, testCase,
                                            { capitalization: data.mode, inputMethodHints: Qt.ImhEmailCharactersOnly })
        const hints = field.field.inputMethodHints
        compare(hints & data.set, data.set)
        compare(hints & data.unset, 0)
        compare(hints & Qt.ImhEmailCharactersOnly, Qt.ImhEmailCharactersOnly, "the caller's own hints stay")
        field.takeFocus()
        keyClick("a")
        compare(field.text, "a")
    }

    // An icon sits at the start of the box and the text, the hint and the
    // label start past it; without one the text starts where it always did.
    function test_textFieldIconComesBeforeItsText_data() {
        return [
            { tag: "no icon", icon: "", label: "" },
            { tag: "icon and hint", icon: "\uf206", label: "" },
            { tag: "icon and floating label", icon: "\ue32c", label: "Model" }
        ]
    }
    function test_textFieldIconComesBeforeItsText(data) {
        const field = createTemporaryObject(fieldComponent, testCase,
                                            { icon: data.icon, label: data.label, hint: "Scan or type the IMEI" })
        const icon = findChild(field, "fieldIcon")
        const label = findChild(field, "fieldLabel")
        const textStart = () => field.field.x + field.field.leftPadding
        if (data.icon === "") {
            verify(!icon.visible)
            compare(textStart(), Theme.input.padding)
            return
        }
        verify(icon.visible)
        compare(icon.glyph, data.icon)
        compare(icon.x, Theme.input.padding)
        compare(icon.y + icon.height / 2, field.height / 2)
        verify(icon.x + icon.width < textStart(), "the text starts past the icon")
        if (data.label !== "") {
            compare(label.x, textStart())
            field.takeFocus()
            keyClick("a")
            compare(field.text, "a")
            compare(label.x, textStart(), "the floating label keeps clear of the icon")
        }
    }

    function test_filterChipPlaysTheLightHapticThenEmits() {
        const chip = createTemporaryObject(chipComponent, testCase)
        const tap = spyOn(chip, "tap")
        mouseClick(chip)
        compare(tap.count, 1)
        compare(hapticsLog.kinds(), ["light"])
    }

    function test_listItemReactsOnlyWhenTappable() {
        const item = createTemporaryObject(listItemComponent, testCase)
        const tap = spyOn(item, "tap")
        tryCompare(item, "entrance", 1, 1000)
        compare(item.implicitHeight, 20 + 32 + 12)
        mouseClick(item, 50, 20)
        compare(tap.count, 0)
        item.tappable = true
        mouseClick(item, 50, 20)
        compare(tap.count, 1)
    }

    Component {
        id: hostWithSheetComponent
        QiroSnackBarHost {
            property alias sheet: sheet
            property alias screen: screen
            width: 400
            height: 300
            MouseArea {
                id: screen
                property int taps: 0
                anchors.fill: parent
                onClicked: taps++
            }
            Basic.Popup {
                id: sheet
                property int taps: 0
                modal: true
                width: 400
                height: 300
                background: Rectangle { color: "white" }
                contentItem: MouseArea { onClicked: sheet.taps++ }
            }
        }
    }

    function test_aSnackBarShowsAboveAnOpenSheet() {
        const host = createTemporaryObject(hostWithSheetComponent, testCase, { displayMillis: 60000 })
        host.sheet.open()
        tryCompare(host.sheet, "opened", true)
        host.enqueue("Saved", "#ff0000")
        const bar = findChild(host, "snackBar")
        tryCompare(bar, "opacity", 1)
        // What the window shows at the bar's middle is the bar, not the sheet.
        const middle = bar.mapToItem(host, bar.width / 2, bar.height / 2)
        const pixel = grabImage(host).pixel(Math.round(middle.x), Math.round(middle.y))
        verify(Qt.colorEqual(pixel, "#ff0000"), "the pixel is " + pixel)
        // It takes no click: the sheet beneath does, and once the sheet is
        // closed, the screen does.
        mouseClick(host, middle.x, middle.y)
        compare(host.sheet.taps, 1)
        host.sheet.close()
        tryCompare(host.sheet, "visible", false)
        mouseClick(host, middle.x, middle.y)
        compare(host.screen.taps, 1)
    }

    // A bar on screen reads again in the new language at a switch: a table
    // text, one with an argument, and a server's text, which stays as it came.
    function test_aShownSnackBarFollowsALanguageSwitch_data() {
        return [
            { tag: "table text", message: SnackBar.key("refundDone"),
              english: "Sale refunded.", french: "Vente remboursée." },
            { tag: "with an argument", message: SnackBar.key("invcIssued", ["INV-0042"]),
              english: "Invoice INV-0042 issued", french: "Facture INV-0042 émise" },
            // A name holding a marker stays as typed.
            { tag: "two arguments", message: SnackBar.key("jobNotEnoughStock", ["Cable 50%2", "3"]),
              english: "Not enough stock of Cable 50%2: 3 left.", french: "Stock insuffisant pour Cable 50%2 : il en reste 3." },
            { tag: "server text", message: "Stock locked by head office",
              english: "Stock locked by head office", french: "Stock locked by head office" },
        ]
    }

    function test_aShownSnackBarFollowsALanguageSwitch(row) {
        const before = Texts.language
        Texts.language = "en"
        const host = createTemporaryObject(Qt.createComponent("qrc:/Qiro/Design/QiroSnackBarHost.qml"), testCase,
                                           { width: 400, height: 300, displayMillis: 60000 })
        verify(SnackBar.show(host, row.message))
        const shown = findChild(host, "snackMessage")
        compare(shown.text, row.english)
        Texts.language = "fr"
        compare(shown.text, row.french)
        Texts.language = before
    }

    function test_snackBarsReachTheHostAboveTheCaller() {
        const host = createTemporaryObject(Qt.createComponent("qrc:/Qiro/Design/QiroSnackBarHost.qml"), testCase,
                                           { width: 400, height: 300 })
        const inner = createTemporaryObject(cardComponent, host)
        verify(SnackBar.show(inner, "Saved", Theme.success))
        compare(findChild(host, "snackMessage").text, "Saved")
        verify(Qt.colorEqual(findChild(host, "snackBar").color, "#10b981"))
    }
}
