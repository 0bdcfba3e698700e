import QtQuick
import Qiro.Design
import Qiro.Pos
import Qiro.Bloc

// The point of sale as scripts/screenshots renders it, in the theme and
// language given. No services run, so the screen has no store: it shows the
// "No store selected" state. (`scene` "customer" opens the customer sheet,
// which lives in the window's overlay.)
QiroSnackBarHost {
    id: root

    property string screen: "PosScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }
    // Sheets open once the window is there.
    Timer { id: later; interval: 100; onTriggered: page.item.posState.openCustomerSheet() }
    Loader {
        id: page
        anchors.fill: parent
        onLoaded: if (root.scene === "customer") later.start()
        Component.onCompleted: setSource("qrc:/Qiro/Pos/PosScreen.qml", { texts: AppTexts.inLanguage(root.language) })
    }
}
