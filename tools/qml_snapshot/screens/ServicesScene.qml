import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Services

// A services screen as scripts/screenshots renders it: the screen's QML file
// (`screen`, e.g. "JobsScreen") in the theme and language given. No services
// run: with no store the catalogue and the jobs show their empty panels, the
// commissions "No commission data yet" with "Retry", the forms their empty
// fields. The services window test saves them with data.
QiroSnackBarHost {
    id: root

    property string screen: "CommissionsScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Qiro/Services/" + root.screen + ".qml", { texts: root.texts })
    }
}
