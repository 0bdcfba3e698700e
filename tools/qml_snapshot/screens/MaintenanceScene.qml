import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Maintenance

// The maintenance screen as scripts/screenshots renders it, in the theme and
// language given. No services run: its health check goes nowhere.
Item {
    id: root

    property string screen: "MaintenanceScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Qiro/Maintenance/MaintenanceScreen.qml",
                                         { texts: AppTexts.inLanguage(root.language) })
    }
}
