import QtQuick
import QtQuick.Controls.Basic as Basic
import QtTest
import Qiro.Design

// Editing in the text fields: Tab and Shift+Tab move between the fields of
// a form in their order and never type; a tab or a line break that arrives
// anyway (pasted) becomes a space where the field cannot hold it, before
// the caller hears of the text.
TestCase {
    id: testCase
    name: "TextFieldEditing"
    when: windowShown
    visible: true
    width: 420
    height: 600

    Component {
        id: formComponent
        Column {
            property alias name: name
            property alias notes: notes
            property alias city: city
            property alias check: check
            width: 300
            spacing: 8
            QiroTextField { id: name; width: parent.width; label: "Store name" }
            QiroTextField { id: notes; width: parent.width; label: "Notes"; maxLines: 3 }
            QiroTextField { id: city; width: parent.width; label: "City" }
            Basic.CheckBox { id: check; text: "Print in bold" }
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    // A dialog over a form: Tab goes round the dialog's fields only.
    Component {
        id: dialogComponent
        Item {
            property alias below: below
            property alias popup: popup
            property alias first: first
            property alias second: second
            width: 300
            height: 300
            QiroTextField { id: below; width: 200 }
            Basic.Popup {
                id: popup
                modal: true
                width: 300
                height: 300
                Column {
                    QiroTextField { id: first; width: 200 }
                    QiroTextField { id: second; width: 200; maxLines: 3 }
                }
            }
        }
    }

    function type(text) {
        for (const c of text) keyClick(c)
    }

    function test_tabMovesThroughTheFormInOrderAndTypesNothing() {
        const form = createTemporaryObject(formComponent, testCase)
        form.name.takeFocus()
        type("Boutique Test")
        keyClick(Qt.Key_Tab)
        verify(form.notes.field.activeFocus, "Tab: the notes")
        keyClick(Qt.Key_Tab)
        verify(form.city.field.activeFocus, "Tab again: the city, past the several-line notes")
        type("Douala")
        keyClick(Qt.Key_Tab)
        verify(form.check.activeFocus, "then the check box")
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        verify(form.city.field.activeFocus, "Shift+Tab: back to the city")
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        verify(form.name.field.activeFocus, "and back to the name")
        compare(form.name.text, "Boutique Test")
        compare(form.notes.text, "")
        compare(form.city.text, "Douala")
    }

    function test_tabStaysInsideAnOpenDialog() {
        const view = createTemporaryObject(dialogComponent, testCase)
        view.popup.open()
        tryCompare(view.popup, "opened", true)
        view.first.takeFocus()
        keyClick(Qt.Key_Tab)
        verify(view.second.field.activeFocus)
        keyClick(Qt.Key_Tab)
        verify(view.first.field.activeFocus, "round to the dialog's first field")
        verify(!view.below.field.activeFocus)
        view.popup.close()
    }

    // Enter ends a one-line field (the step's action); in a field of
    // several lines it starts a new line.
    function test_enterAcceptsOneLineAndBreaksSeveral() {
        const form = createTemporaryObject(formComponent, testCase)
        const accepted = createTemporaryObject(spyComponent, testCase, { target: form.city, signalName: "accepted" })
        form.city.takeFocus()
        type("Douala")
        keyClick(Qt.Key_Return)
        compare(accepted.count, 1)
        compare(form.city.text, "Douala")
        form.notes.takeFocus()
        type("a")
        keyClick(Qt.Key_Return)
        type("b")
        compare(form.notes.text, "a\nb")
    }

    function test_pastedTabsAndBreaksBecomeSpaces_data() {
        return [
            { tag: "tab, one line", field: "name", pasted: "Boutique\tDouala", kept: "Boutique Douala" },
            { tag: "CR LF, one line", field: "name", pasted: "Boutique\r\nDouala", kept: "Boutique Douala" },
            { tag: "LF and tab, one line", field: "city", pasted: "Rue 12\n\tAkwa", kept: "Rue 12  Akwa" },
            { tag: "tab, several lines", field: "notes", pasted: "Call\tback\nTomorrow", kept: "Call back\nTomorrow" },
            { tag: "nothing to change", field: "name", pasted: "Chez Alain", kept: "Chez Alain" }
        ]
    }
    function test_pastedTabsAndBreaksBecomeSpaces(data) {
        const form = createTemporaryObject(formComponent, testCase)
        const field = form[data.field]
        const edited = createTemporaryObject(spyComponent, testCase, { target: field, signalName: "textEdited" })
        field.takeFocus()
        type("<")
        clipboard.setText(data.pasted)
        keySequence(StandardKey.Paste)
        type(">")
        compare(field.text, "<" + data.kept + ">", "typing goes on after the pasted text")
        for (let i = 0; i < edited.count; ++i)
            verify(!/\t/.test(edited.signalArguments[i][0]), "the caller never hears of a tab")
        compare(edited.signalArguments[edited.count - 1][0], field.text)
    }

    // A caller's binding on the text survives a paste that was cleaned.
    function test_aCleanedPasteKeepsTheCallersBinding() {
        const holder = Qt.createQmlObject("import QtQml; QtObject { property string value: \"\" }", testCase)
        const form = createTemporaryObject(formComponent, testCase)
        form.name.text = Qt.binding(() => holder.value)
        form.name.takeFocus()
        clipboard.setText("a\tb")
        keySequence(StandardKey.Paste)
        compare(form.name.text, "a b")
        holder.value = "Chez Alain"
        compare(form.name.text, "Chez Alain")
        holder.destroy()
    }
}
