import QtQuick
import QtTest
import Qiro.Customers

// The customer edit sheet: where the keyboard goes, what Enter saves, what
// Escape discards and where a failed save says why.
TestCase {
    id: testCase
    name: "EditCustomerSheet"
    when: windowShown
    visible: true
    width: 420
    height: 760

    Component {
        id: sheetComponent
        EditCustomerSheet {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    property var sheet
    property var saves

    function open(birthday) {
        sheet = createTemporaryObject(sheetComponent, testCase)
        saves = createTemporaryObject(spyComponent, testCase, { target: sheet, signalName: "save" })
        sheet.openWith("Awa", "690", "", "Akwa", birthday)
        tryCompare(sheet, "opened", true, 2000)
        waitForRendering(sheet.contentItem)
    }
    function control(name) { return findChild(sheet.contentItem, name) }

    function test_theNameTakesTheKeyboardAndEnterWalksTheFields() {
        open("")
        verify(control("editNameField").field.activeFocus, "the name has the keyboard")
        keyClick(Qt.Key_Return)
        verify(control("editPhoneField").field.activeFocus)
        keyClick(Qt.Key_Return)
        verify(control("editEmailField").field.activeFocus)
        keyClick(Qt.Key_Return)
        verify(control("editAddressField").field.activeFocus)
        compare(saves.count, 0)
        compare(control("editBirthdayText").text, "—")
    }

    function test_escapeDiscardsTheSheet() {
        open("")
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_Escape)
        tryCompare(sheet, "opened", false, 2000)
        compare(saves.count, 0)
    }

    function test_enterSavesWhatWasTyped() {
        open("1990-04-02")
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_A)
        for (let i = 0; i < 4; ++i) keyClick(Qt.Key_Return)
        compare(saves.count, 1)
        compare(saves.signalArguments[0][0], "Awaa")
        compare(saves.signalArguments[0][1], "690")
        compare(saves.signalArguments[0][3], "Akwa")
        compare(saves.signalArguments[0][4], "1990-04-02")
    }

    function test_aFailedSaveSaysWhyInsideTheSheet() {
        open("")
        sheet.errorText = "Another customer of this store already has this phone number."
        const line = control("editError")
        tryVerify(() => line.visible)
        compare(line.text, sheet.errorText)
        waitForRendering(sheet.contentItem)
        const at = line.mapToItem(sheet.contentItem, 0, 0)
        verify(at.y >= 0 && at.y + line.height <= sheet.contentItem.height + 1, "within the sheet: " + at.y)
    }
}
