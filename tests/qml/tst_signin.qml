import QtQuick
import QtTest
import Qiro.Design
import Qiro.Auth

// What the sign-in views decide by themselves: where the keyboard goes and
// when the buttons take taps. No services run here: requests go nowhere.
TestCase {
    id: testCase
    name: "SignInViews"
    when: windowShown
    visible: true
    width: 420
    height: 800

    Component { id: otherField; TextInput { width: 100; height: 20; focus: true } }
    Component { id: loginPin; LoginPinScreen { width: 420; height: 800 } }
    Component { id: resetPin; ResetPinScreen { width: 420; height: 800 } }
    Component { id: loginPhone; LoginPhoneScreen { width: 420; height: 800 } }
    Component { id: salesEmail; SalesEmailScreen { width: 420; height: 800 } }

    function cleanup() { Motion.reduced = false }

    function child(item, name) { return findChild(item, name) }

    function test_pinScreensTakeTheKeyboardFromAFieldBeneath_data() {
        return [{ tag: "owner PIN", component: loginPin }, { tag: "PIN reset", component: resetPin }]
    }
    function test_pinScreensTakeTheKeyboardFromAFieldBeneath(data) {
        const field = createTemporaryObject(otherField, testCase)
        field.forceActiveFocus()
        const screen = createTemporaryObject(data.component, testCase)
        waitForRendering(screen)
        tryCompare(field, "activeFocus", false)
        keyClick("1")
        keyClick("2")
        compare(field.text, "")
        tryCompare(child(screen, "pinDots"), "filled", 2)
        keyClick(Qt.Key_Backspace)
        tryCompare(child(screen, "pinDots"), "filled", 1)
    }

    // The free space above the title and above the pad is shared 2 : 3.
    function test_pinScreensShareTheFreeSpaceTwoToThree_data() {
        return [{ tag: "owner PIN", component: loginPin }, { tag: "PIN reset", component: resetPin }]
    }
    function test_pinScreensShareTheFreeSpaceTwoToThree(data) {
        const screen = createTemporaryObject(data.component, testCase)
        waitForRendering(screen)
        const above = child(screen, "titleSpace")
        const below = child(screen, "padSpace")
        verify(above.height > 16, "there is free space to share: " + above.height)
        fuzzyCompare(above.height / below.height, 2 / 3, 0.01)
    }

    // On the first change of step too, the old title fades out with its text.
    function test_theOldPinTitleFadesOutWithItsOwnText() {
        const screen = createTemporaryObject(resetPin, testCase)
        waitForRendering(screen)
        const first = child(screen, "pinTitle").text
        verify(first !== "")
        for (const d of "1234")
            keyClick(d)
        tryVerify(() => child(screen, "pinTitle").text !== first, 2000, "the confirmation step")
        compare(child(screen, "pinTitleOld").text, first)
    }

    function test_theLegalLineIsCentred() {
        const screen = createTemporaryObject(loginPhone, testCase, { width: 1000 })
        waitForRendering(screen)
        const legal = child(screen, "legalLine")
        const centre = legal.mapToItem(screen, legal.width / 2, 0).x
        fuzzyCompare(centre, screen.width / 2, 1)
        verify(legal.width < 480, "one line, narrower than the column: " + legal.width)
    }

    function test_continueNeedsSevenNationalDigits() {
        Motion.reduced = true
        const screen = createTemporaryObject(loginPhone, testCase)
        waitForRendering(screen)
        const button = child(screen, "continueButton")
        compare(button.enabled, false)
        for (const d of "670000")
            keyClick(d)
        compare(button.enabled, false)
        keyClick("1")
        compare(button.enabled, true)
        keyClick(Qt.Key_Backspace)
        compare(button.enabled, false)
    }

    function test_theSalespersonButtonWaitsForAValidAddress() {
        Motion.reduced = true
        const screen = createTemporaryObject(salesEmail, testCase)
        waitForRendering(screen)
        const button = child(screen, "continueButton")
        for (const c of "a@b")
            keyClick(c)
        compare(button.enabled, false)
        keyClick(".")
        keyClick("c")
        compare(button.enabled, true)
        compare(button.label, "Continue")
    }
}
