import QtQuick
import Qiro.Design
import Qiro.Bloc

// A home screen of Qiro.Dashboard (`screen`: "DashboardScreen" or
// "SalespersonDashboardScreen") as scripts/screenshots renders it, in the
// theme and language given. No services run: no store is current, so the
// owner's dashboard shows its loading skeleton and its More tab the entries
// of "no store"; `scene` "more" opens that tab.
Item {
    id: root

    property string screen: "DashboardScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        id: page
        anchors.fill: parent
        source: "qrc:/Qiro/Dashboard/" + root.screen + ".qml"
        onLoaded: {
            if (root.scene === "more" && item.homeState)
                item.homeState.selectTab(root.screen === "DashboardScreen" ? 2 : 1)
        }
    }
}
