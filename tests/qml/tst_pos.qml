import QtQuick
import QtTest
import Qiro.Design
import Qiro.Pos

// The point of sale's sheets take the keyboard: the customer sheet focuses
// its field when it opens, typing reaches the state, Enter finishes it and
// Escape dismisses it without a change. (No services run here: the screen
// has no store, so its catalogue shows "No store selected".)
TestCase {
    id: testCase
    name: "PosSheets"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    Component {
        id: screenComponent
        PosScreen {}
    }

    property var screen

    function init() {
        screen = createTemporaryObject(screenComponent, testCase, { width: testCase.width, height: testCase.height })
        waitForRendering(screen)
    }
    function named(name) { return findChild(screen, name) }
    function field(name) { return findChild(named(name), "field") }

    function test_withoutAStoreTheCatalogueSaysSo() {
        compare(screen.posState.error, "No store selected")
        verify(named("posError").visible)
        verify(named("posRetry").visible)
    }

    function openCustomerSheet() {
        screen.posState.openCustomerSheet()
        compare(screen.posState.sheet, "customer")
        const sheet = named("posCustomerSheet")
        tryCompare(sheet, "opened", true, 2000)
        return sheet
    }

    function test_customerSheetTakesTheKeyboard() {
        const sheet = openCustomerSheet()
        const input = findChild(sheet.contentItem, "posCustomerField")
        verify(input)
        tryVerify(() => input.field.activeFocus, 2000, "the name field is focused at once")
        keyClick("A")
        keyClick("w")
        keyClick("a")
        compare(screen.posState.customerDraft, "Awa")
        keyClick(Qt.Key_Return)
        compare(screen.posState.sheet, "")
        tryCompare(sheet, "opened", false, 2000)
    }

    function test_escapeDismissesTheSheet() {
        const sheet = openCustomerSheet()
        keyClick(Qt.Key_Escape)
        tryCompare(sheet, "opened", false, 2000)
        compare(screen.posState.sheet, "")
        compare(screen.posState.customerName, "")
    }
}
