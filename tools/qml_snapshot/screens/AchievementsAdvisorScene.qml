import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Gamification
import Qiro.Ai

// The achievements screen and the AI advisor as scripts/screenshots renders
// them, in the theme and language given. No services run: without a store
// the achievements show their skeleton and the advisor its suggestions.
QiroSnackBarHost {
    id: root

    property string screen: "GamificationScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource(root.screen === "AiAdvisorScreen" ? "qrc:/Qiro/Ai/AiAdvisorScreen.qml"
                                                                           : "qrc:/Qiro/Gamification/GamificationScreen.qml",
                                         { texts: root.texts })
    }
}
