import QtQuick
import Qiro.Design
import Qiro.Auth
import Qiro.Bloc

// One application screen as scripts/screenshots renders it: the screen's QML
// file from the application's resources (`screen`, e.g. "WelcomeScreen"), in
// the theme and language given, optionally brought into a `scene` by feeding
// its state object ("signInState") what a user would type. No services run:
// requests go nowhere, so only what the screen decides by itself shows.
QiroSnackBarHost {
    id: root

    property string screen: "WelcomeScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }
    // Without services the user's language cannot change: the screen gets
    // the texts of the language asked for.
    Loader {
        id: page
        anchors.fill: parent
        onLoaded: root.play()
        Component.onCompleted: setSource("qrc:/Qiro/Auth/" + root.screen + ".qml",
                                         { texts: AppTexts.inLanguage(root.language) })
    }

    function stateOf(item) {
        for (let i = 0; i < item.resources.length; ++i) {
            if (item.resources[i].objectName === "signInState")
                return item.resources[i]
        }
        return null
    }

    function named(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = named(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Shows `text` in the field `name` and hands it to the state as typing would.
    function fill(name, text, assign) {
        const field = named(page.item, name)
        if (!field)
            return
        field.text = text
        assign(text)
    }

    function digits(state, text) {
        for (const d of text) state.digit(d)
    }

    Timer { id: later; interval: 350; property var action: null; onTriggered: if (action) action() }

    function play() {
        const state = stateOf(page.item)
        if (!state || root.scene === "")
            return
        switch (root.scene) {
        case "typed":
            fill("phoneField", "6 70 00 00 01", (t) => state.phone = t)
            fill("emailField", "vendeur@qiro.test", (t) => state.email = t)
            break
        case "digits":
            digits(state, "12")
            break
        case "confirming":
            digits(state, "1234")
            later.action = () => digits(state, "1")
            later.start()
            break
        }
    }
}
