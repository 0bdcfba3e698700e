import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.VoiceIntake

// The voice intake screen as scripts/screenshots renders it, in the theme
// and language given, one state per scene: "idle", "recording",
// "unavailable" (no capture tool), "draft" (a draft with what was heard and
// a span not understood, one line saved) and "failure" (the notice). No
// services run: the screen is shown over a stand-in of its state holding
// sample values.
QiroSnackBarHost {
    id: root

    property string screen: "VoiceIntakeScreen"
    property string scene: "idle"
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    QtObject {
        id: sample
        readonly property var t: root.texts
        property bool recording: root.scene === "recording"
        property bool busy: false
        property int elapsed: 12
        property int savedCount: root.scene === "draft" ? 1 : 0
        property string savedText: savedCount + t.voiceSavedSuffix
        property bool hasDraft: root.scene === "draft"
        property bool showHint: !hasDraft
        property bool recorderAvailable: root.scene !== "unavailable"
        property string installNotice: t.voiceInstallBefore + "pipewire-bin, pulseaudio-utils, alsa-utils" + t.voiceInstallAfter
        property string notice: root.scene === "failure" ? t.voiceFailed : ""
        property bool draftEmpty: false
        property string transcript: "Douze cartons de Malta, vingt-quatre bouteilles chacun, neuf mille francs le carton. Et puis le truc de tout à l'heure."
        property var unparsedLines: [t.voiceNotUnderstood + ": le truc de tout à l'heure"]
        property string buttonState: recording ? "recording" : recorderAvailable ? "idle" : "unavailable"
        property string buttonText: recording ? t.voiceStop + "  12s / 90s"
                                    : recorderAvailable ? t.voiceSpeak : t.voiceUnavailable
        function tap() {}
    }

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Qiro/VoiceIntake/" + root.screen + ".qml",
                                         { texts: root.texts, voice: sample })
    }
}
