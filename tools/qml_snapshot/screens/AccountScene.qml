import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// An account screen as scripts/screenshots renders it: the screen's QML file
// (`screen`, e.g. "ChangePinScreen") in the theme and language given; with
// `scene` "typed" two digits are entered in the PIN field or pad. No
// services run: nobody is signed in and nothing is sent.
QiroSnackBarHost {
    id: root

    property string screen: "EditProfileScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        id: page
        anchors.fill: parent
        onLoaded: typer.start()
        Component.onCompleted: setSource("qrc:/Qiro/Settings/" + root.screen + ".qml", { texts: root.texts })
    }

    // The screen's state object, by its objectName.
    function stateNamed(name) {
        for (let i = 0; i < page.item.data.length; ++i) {
            if (page.item.data[i].objectName === name) return page.item.data[i]
        }
        return null
    }

    Timer {
        id: typer
        interval: 100
        onTriggered: {
            if (root.scene !== "typed") return
            const pin = root.stateNamed("changePinState")
            if (pin) pin.setPin(0, "12")
            const pad = root.stateNamed("deleteAccountPinState")
            if (pad) { pad.digit("1"); pad.digit("2") }
        }
    }
}
