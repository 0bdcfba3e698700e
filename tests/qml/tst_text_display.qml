import QtQuick
import QtTest
import Qiro.Design

// Text that someone typed or a server sent is drawn as the characters it
// holds: what looks like markup is neither applied nor followed, and an
// image it names is never fetched (the request log on the loopback hears
// nothing of it, while a view that does draw rich text is heard).
TestCase {
    id: testCase
    name: "TextShownAsTyped"
    when: windowShown
    visible: true
    width: 600
    height: 400

    Component {
        id: textComponent
        QiroText { textStyle: Theme.bodyMedium }
    }
    Component {
        id: comboComponent
        QiroComboBox { width: 300 }
    }
    // A view that asks for rich text: it does fetch the images it names, so
    // the request log is shown to be listening.
    Component {
        id: richComponent
        Text { textFormat: Text.RichText }
    }
    Component {
        id: metricsComponent
        TextMetrics {}
    }

    function image(name) {
        return "<img src=\"" + requestLog.url + "/" + name + ".png\" width=\"40\" height=\"40\">"
    }

    // The view's own rich text fetches `name`; once the log has heard it,
    // whatever the views drawn before it would have asked for has arrived
    // too. The view stays (hidden) until the program ends: destroyed while
    // its image is still in flight, a rich text view may take the program
    // down with it.
    function drawRichImage(name) {
        const rich = richComponent.createObject(testCase, { text: image(name) + " logo" })
        tryVerify(() => requestLog.paths().indexOf("/" + name + ".png") >= 0, 10000,
                  "a rich text view fetches the image it names")
        rich.visible = false
    }

    function typedWidth(text, font) {
        const metrics = createTemporaryObject(metricsComponent, testCase, { text: text, font: font })
        return metrics.advanceWidth
    }

    function test_dataTextIsDrawnAsItsCharacters_data() {
        return [
            { tag: "bold", text: "<b>Boutique</b> Test" },
            { tag: "entity", text: "Fish &amp; chips" },
            { tag: "underline", text: "<u>Markup</u>" },
            { tag: "font colour", text: "<font color=\"#EF4444\">Rent</font> May" },
            { tag: "image", text: image("subject") + " Printer jam" },
            { tag: "link", text: "<a href=\"https://example.invalid\">Open</a>" }
        ]
    }
    function test_dataTextIsDrawnAsItsCharacters(data) {
        const shown = createTemporaryObject(textComponent, testCase, { text: data.text })
        waitForRendering(shown)
        // Drawn as typed, the text is exactly as wide as its characters;
        // taken as markup, the tags would take no room and "&amp;" one.
        fuzzyCompare(shown.contentWidth, typedWidth(data.text, shown.font), 1)
        compare(shown.lineCount, 1)
        compare(shown.linkAt(shown.contentWidth / 2, shown.contentHeight / 2), "")
    }

    function test_noImageNamedInDataTextIsFetched() {
        const label = createTemporaryObject(textComponent, testCase,
                                            { text: image("label") + " Boutique" })
        const combo = createTemporaryObject(comboComponent, testCase,
                                            { model: [image("choice") + " iPhone 12", "Galaxy A14"], currentIndex: 0 })
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        waitForRendering(label)
        drawRichImage("control")
        compare(requestLog.paths().filter(p => p !== "/control.png"), [])
    }

    // The drop-down's choices are drawn as typed as well as the chosen one.
    function test_dropDownChoicesAreDrawnAsTyped() {
        const name = "<b>iPhone</b> &amp; case"
        const combo = createTemporaryObject(comboComponent, testCase,
                                            { model: [{ name: name }], textRole: "name", currentIndex: 0 })
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        const option = combo.popup.contentItem.itemAtIndex(0)
        verify(option)
        waitForRendering(option)
        compare(option.contentItem.text, name)
        fuzzyCompare(option.contentItem.contentWidth, typedWidth(name, option.contentItem.font), 1)
        fuzzyCompare(combo.contentItem.contentWidth, typedWidth(name, combo.contentItem.font), 1)
    }
}
