import QtQuick
import QtTest
import Qiro.Design
import Qiro.Services

// The job screens' amount prompt (focused at once with the prefill
// selected, digits only, Enter answers) and choice sheet (Escape closes it
// and the question dialog with nothing chosen).
TestCase {
    id: testCase
    name: "ServicesPrompts"
    when: windowShown
    visible: true
    width: 480
    height: 640

    Component {
        id: promptComponent
        AmountPrompt { objectName: "prompt"; symbol: "FCFA"; cancelLabel: "Cancel" }
    }
    Component {
        id: sheetComponent
        ChoiceSheet { objectName: "sheet" }
    }
    Component {
        id: dialogComponent
        ServicesDialog { noLabel: "Cancel"; yesLabel: "Delete" }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_thePromptTakesTheKeyboardAtOnceAndEnterAnswers() {
        const prompt = createTemporaryObject(promptComponent, testCase)
        const answers = createTemporaryObject(spyComponent, testCase, { target: prompt, signalName: "answered" })
        prompt.ask("Deposit", "1500")
        tryVerify(() => prompt.opened)
        tryVerify(() => prompt.input.activeFocus)
        compare(prompt.input.selectedText, "1500")
        // Typing replaces the prefill and keeps the decimal separator: the
        // amount is read, or refused with its reason, by the screen's state.
        keyClick(Qt.Key_2)
        keyClick(Qt.Key_Period)
        keyClick(Qt.Key_5)
        compare(prompt.input.text, "2.5")
        keyClick(Qt.Key_Return)
        compare(answers.count, 1)
        compare(answers.signalArguments[0][0], "2.5")
        tryVerify(() => !prompt.visible)
    }

    function test_escapeLeavesThePromptAndTheSheetWithoutAnAnswer() {
        const prompt = createTemporaryObject(promptComponent, testCase)
        const answers = createTemporaryObject(spyComponent, testCase, { target: prompt, signalName: "answered" })
        prompt.ask("Price", "")
        tryVerify(() => prompt.input.activeFocus)
        keyClick(Qt.Key_7)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !prompt.visible)
        compare(answers.count, 0)

        const sheet = createTemporaryObject(sheetComponent, testCase)
        const chosen = createTemporaryObject(spyComponent, testCase, { target: sheet, signalName: "chosen" })
        sheet.show("Worker", [{ name: "Awa" }, { name: "Ben", checked: true }])
        tryVerify(() => sheet.opened)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !sheet.visible)
        compare(chosen.count, 0)
        // A row tapped answers its index once.
        sheet.show("Worker", [{ name: "Awa" }, { name: "Ben" }])
        tryVerify(() => sheet.opened)
        waitForRendering(sheet.contentItem)
        mouseClick(findChild(sheet.contentItem, "sheetRow_1"))
        compare(chosen.count, 1)
        compare(chosen.signalArguments[0][0], 1)

        const dialog = createTemporaryObject(dialogComponent, testCase)
        const replies = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "answered" })
        dialog.ask("Delete service", "Delete Screen repair?")
        tryVerify(() => dialog.opened)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !dialog.visible)
        compare(replies.count, 0)
    }
}
