import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Reports

// The analytics screen as scripts/screenshots renders it, in the theme and
// language given. No services run: with no store it shows its loading
// shimmer. The analytics window test saves the three tabs and the notice
// with data.
QiroSnackBarHost {
    id: root

    property string screen: "AnalyticsScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Qiro/Reports/" + root.screen + ".qml", { texts: root.texts })
    }
}
