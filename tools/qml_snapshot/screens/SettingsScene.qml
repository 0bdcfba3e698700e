import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// A settings screen as scripts/screenshots renders it: the screen's QML file
// (`screen`, e.g. "OwnerSettingsView") in the theme and language given, with
// one of its sheets open when `scene` names it ("sync", "logout",
// "currency"). No services run: the pages show what they show for nobody
// signed in, with no store and an empty queue.
QiroSnackBarHost {
    id: root

    property string screen: "OwnerSettingsView"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        id: page
        anchors.fill: parent
        onLoaded: opener.start()
        Component.onCompleted: setSource("qrc:/Qiro/Settings/" + root.screen + ".qml", { texts: root.texts })
    }

    Timer {
        id: opener
        interval: 100
        onTriggered: {
            let sheet = null
            if (root.scene === "sync")
                sheet = Qt.createComponent("qrc:/Qiro/Settings/SyncStatusSheet.qml")
                        .createObject(page.item, { status: 1, count: 7, messageTarget: page.item, texts: root.texts })
            else if (root.scene === "logout")
                sheet = Qt.createComponent("qrc:/Qiro/Settings/LogOutSheet.qml")
                        .createObject(page.item, { texts: root.texts })
            else if (root.scene === "currency")
                sheet = Qt.createComponent("qrc:/Qiro/Settings/CurrencyPickerSheet.qml")
                        .createObject(page.item, { selectedCode: "XAF", texts: root.texts })
            if (sheet)
                sheet.open()
        }
    }
}
