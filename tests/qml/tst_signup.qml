import QtQuick
import QtTest
import Qiro.Design
import Qiro.Auth

// The sign-up screens: what only the views decide (focus, keyboard, enabled
// and visible states, the progress bar's run). Shown without services: no
// navigator and no verifier, so nothing leaves the screen.
TestCase {
    id: testCase
    name: "SignupScreens"
    when: windowShown
    visible: true
    width: 480
    height: 760

    Component { id: barComponent; SignupProgressBar { width: 280; step: 3 } }
    Component { id: phoneComponent; SignupPhoneScreen { width: 480; height: 760 } }
    Component { id: otpComponent; OtpScreen { width: 480; height: 760; phoneNumber: "+237677123456" } }
    Component { id: pinComponent; CreatePinScreen { width: 480; height: 760; setupToken: "setup-1" } }
    Component { id: nameComponent; NameScreen { width: 480; height: 760 } }
    Component { id: emailComponent; EmailScreen { width: 480; height: 760 } }
    Component { id: typeComponent; StoreTypeScreen { width: 480; height: 760 } }
    Component { id: detailComponent; StoreDetailScreen { width: 480; height: 760 } }

    function show(component, properties) {
        const screen = createTemporaryObject(component, testCase, properties || {})
        verify(screen)
        waitForRendering(screen)
        return screen
    }
    function child(parent, name) {
        const found = findChild(parent, name)
        verify(found, name)
        return found
    }
    function type(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }
    function buttonLabel(button) { return child(button, "buttonLabel").text }

    function test_barRunsFromEmptyToItsStep() {
        const bar = createTemporaryObject(barComponent, testCase)
        verify(bar.value < 3 / 7)
        tryCompare(bar, "value", 3 / 7, 1000)
        fuzzyCompare(child(bar, "progressFill").width, 120, 0.5)
    }

    function test_phoneContinueFollowsTheNationalDigits() {
        const screen = show(phoneComponent)
        const field = child(screen, "signupPhoneField")
        const button = child(screen, "signupContinue")
        field.field.forceActiveFocus()
        type("677 123")
        verify(!button.enabled)
        type("4")
        verify(button.enabled)
    }

    function test_theCountryPickerChangesTheChip() {
        const screen = show(phoneComponent)
        mouseClick(child(screen, "countryChip"))
        const picker = screen.countryPicker
        tryCompare(picker, "opened", true)
        const nigeria = child(picker.contentItem, "country1")
        mouseClick(nigeria)
        tryCompare(picker, "visible", false)
        compare(child(screen, "dialCode").text, "+234")
    }

    function test_aFailedSendDisablesTheBoxesAndOffersTheResend() {
        const screen = show(otpComponent)
        tryCompare(child(screen, "otpSendFailedBanner"), "visible", true)
        for (let i = 0; i < 6; ++i)
            verify(!child(screen, "otpBox" + i).enabled)
        tryCompare(child(screen, "resendLink"), "opacity", 1)
        tryCompare(child(screen, "resendCountdown"), "visible", false)
        verify(child(screen, "otpSentTo").text.indexOf("+237677123456") >= 0)
    }

    function test_thePinPadTakesTheKeyboardAndOpensTheConfirmation() {
        const screen = show(pinComponent)
        const dots = child(screen, "pinDots")
        type("12")
        compare(dots.filled, 2)
        type("34")
        compare(dots.filled, 4)
        tryCompare(child(screen, "confirmPinTitle"), "opacity", 1, 2000)
        compare(dots.filled, 0)
        type("1235")
        tryCompare(child(screen, "pinMismatch"), "visible", true)
        verify(dots.error)
        tryCompare(child(screen, "createPinTitle"), "opacity", 1, 2000)
        compare(dots.filled, 0)
    }

    function test_theNameFieldHasTheFocusAndNextFollowsIt() {
        const screen = show(nameComponent)
        const field = child(screen, "nameField")
        tryCompare(field.field, "activeFocus", true)
        const next = child(screen, "nameNext")
        type("A")
        verify(!next.enabled)
        type("l")
        verify(next.enabled)
    }

    function test_theEmailButtonSkipsOrChecks() {
        const screen = show(emailComponent)
        const button = child(screen, "emailNext")
        const invalid = child(screen, "emailInvalid")
        tryCompare(child(screen, "emailField").field, "activeFocus", true)
        compare(buttonLabel(button), "Skip for now")
        verify(button.enabled)
        verify(!invalid.visible)
        type("a b@c.d")
        compare(buttonLabel(button), "Next")
        verify(!button.enabled)
        verify(invalid.visible)
    }

    function test_nextWithoutACategoryAsksForOne() {
        const screen = show(typeComponent)
        const error = child(screen, "categoryError")
        verify(!error.visible, "no error at first")
        mouseClick(child(screen, "storeTypeNext"))
        verify(error.visible, "Next without a choice")
        mouseClick(child(screen, "category_grocery"))
        verify(!error.visible, "a tile was tapped")
    }

    function test_addingAStoreShowsNoProgressBar() {
        const signUp = show(detailComponent)
        verify(child(signUp, "storeDetailProgress").visible)
        const adding = show(detailComponent, { isAddingNewStore: true })
        verify(!child(adding, "storeDetailProgress").visible)
        const create = child(adding, "createStore")
        tryCompare(child(adding, "storeNameField").field, "activeFocus", true)
        type("   ")
        child(adding, "cityField").field.forceActiveFocus()
        type("Douala")
        verify(!create.enabled)
        child(adding, "storeNameField").field.forceActiveFocus()
        type("Chez Al")
        verify(create.enabled)
    }
}
