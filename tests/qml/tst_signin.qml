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
