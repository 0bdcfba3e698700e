import QtQuick
import QtTest
import Qiro.Design

// The quantity sheet.
TestCase {
    id: testCase
    name: "QuantitySheet"
    when: windowShown
    visible: true   // the views under test take pointer events
    width: 420
    height: 700

    Component {
        id: sheetComponent
        QuantitySheet {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    property var sheet
    property var finished

    function open(current, service, ceiling) {
        sheet = createTemporaryObject(sheetComponent, testCase)
        finished = createTemporaryObject(spyComponent, testCase, { target: sheet, signalName: "finished" })
        sheet.show(current, service, ceiling, "iPhone 13")
        tryCompare(sheet, "opened", true, 2000)
        waitForRendering(sheet.contentItem)
    }
    function control(name) { return findChild(sheet.contentItem, name) }
    function field() { return control("digits") }

    function init() { hapticsLog.clear() }

    function test_openingWithoutAQuantity() {
        open(0, false, 12)
        compare(field().text, "")
        verify(!control("minus").active)
        verify(!control("apply").enabled)
        verify(field().activeFocus, "autofocused")
    }

    function test_chipsUpToTheCeiling() {
        open(7, false, 12)
        verify(control("chip5").visible)
        verify(control("chip10").visible)
        compare(control("chip20"), null)
        verify(control("chipMax").visible)
        verify(Qt.colorEqual(control("stockHint").color, "#3b82f6"))
        compare(control("stockHint").text, "12 in stock")
        mouseClick(control("chip10"))
        compare(field().text, "12")
        verify(!control("plus").active)
        verify(Qt.colorEqual(control("stockHint").color, "#f59e0b"))
        compare(hapticsLog.kinds(), ["light"])
    }

    function test_typingIsCappedAtTheCeiling() {
        open(0, false, 12)
        keyClick("2")
        keyClick("5")
        compare(field().text, "12")
    }

    function test_ceilingZeroKeepsApplyDisabled() {
        open(0, false, 0)
        keyClick("7")
        compare(field().text, "0")
        verify(!control("apply").enabled)
    }

    function test_aServiceHasNoHintNoMaxAndEveryChip() {
        open(1, true, 9999)
        verify(!control("stockHint").visible)
        verify(!control("chipMax").visible)
        for (const n of [5, 10, 20, 50])
            verify(control("chip" + n).visible, "+" + n)
    }

    function test_minusOnOneEmptiesTheField() {
        open(1, false, 5)
        mouseClick(control("minus"))
        compare(field().text, "")
        verify(!control("apply").enabled)
    }

    function test_enterClosesWithThePositiveValueOnly() {
        open(0, false, 10)
        keyClick(Qt.Key_Return)
        verify(sheet.opened, "Enter on an empty field does nothing")
        keyClick("3")
        keyClick(Qt.Key_Return)
        finished.wait(2000)
        compare(finished.signalArguments[0][0], 3)
    }

    function test_applyClosesWithTheValue() {
        open(4, false, 10)
        mouseClick(control("plus"))
        mouseClick(control("apply"))
        finished.wait(2000)
        compare(finished.signalArguments[0][0], 5)
        compare(hapticsLog.kinds(), ["light", "medium"])
    }

    function test_dismissingYieldsNothing() {
        open(2, false, 10)
        keyClick(Qt.Key_Escape)
        finished.wait(2000)
        compare(finished.signalArguments[0][0], null)
    }

    function test_frenchTexts() {
        Texts.language = "fr"
        open(2, false, 10)
        compare(control("stockHint").text, "10 en stock")
        compare(control("apply").label, "Appliquer")
        Texts.language = "en"
    }
}
