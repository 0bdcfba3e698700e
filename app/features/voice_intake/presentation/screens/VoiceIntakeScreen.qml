import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.VoiceIntake

// "Add stock by voice" (route /voice-intake): the saved count, the hint, the
// loader while a recording is read, the install notice without a recorder,
// the last notice, the draft being walked through, and the record button
// fixed at the bottom. Over VoiceIntakeState.
Rectangle {
    id: screen
    objectName: "voiceIntakeScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    // What the view shows: its own state, or a stand-in with the same
    // properties (the screenshot scenes give one).
    property var voice: ownState

    VoiceIntakeState {
        id: ownState
        objectName: "voiceIntakeState"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "voiceTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: screen.texts.voiceTitle
                textStyle: Theme.appBar.title
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentHeight: body.implicitHeight + 2 * Theme.space.md

            ColumnLayout {
                id: body
                x: (parent.width - width) / 2
                y: Theme.space.md
                width: Math.min(parent.width - 2 * Theme.space.lg, IntakeTheme.voiceMaxWidth)
                spacing: Theme.space.md

                QiroText {
                    objectName: "voiceSaved"
                    visible: screen.voice.savedCount > 0
                    text: screen.voice.savedText
                    textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                    color: Theme.success
                }
                QiroText {
                    objectName: "voiceHint"
                    visible: screen.voice.showHint
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.voiceHint
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }
                QiroLoading {
                    objectName: "voiceLoading"
                    visible: screen.voice.busy
                    Layout.alignment: Qt.AlignHCenter
                    size: Theme.size.loader
                }
                VoiceNotice {
                    objectName: "voiceInstallNotice"
                    visible: !screen.voice.recorderAvailable
                    Layout.fillWidth: true
                    message: screen.voice.installNotice
                }
                VoiceNotice {
                    objectName: "voiceNotice"
                    visible: screen.voice.notice.length > 0
                    Layout.fillWidth: true
                    message: screen.voice.notice
                }

                // The draft being walked through.
                QiroText {
                    objectName: "voiceDraft"
                    visible: screen.voice.hasDraft
                    text: screen.texts.voiceCheckTitle
                    textStyle: Theme.heading4
                }
                QiroText {
                    visible: screen.voice.hasDraft
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.voiceCheckBody
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }
                QiroText {
                    objectName: "voiceNothingToReview"
                    visible: screen.voice.hasDraft && screen.voice.draftEmpty
                    text: screen.texts.voiceNothingToReview
                    textStyle: Theme.bodyMedium
                }
                QiroText {
                    visible: screen.voice.hasDraft && screen.voice.transcript.length > 0
                    text: screen.texts.voiceHeard
                    textStyle: Theme.label
                    color: Theme.grey
                }
                QiroText {
                    objectName: "voiceTranscript"
                    visible: screen.voice.hasDraft && screen.voice.transcript.length > 0
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.voice.transcript
                    textStyle: Theme.bodyMedium
                }
                Repeater {
                    model: screen.voice.hasDraft ? screen.voice.unparsedLines : []
                    delegate: QiroText {
                        required property var modelData
                        required property int index
                        objectName: "voiceUnparsed_" + index
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: modelData
                        textStyle: Theme.bodySmall
                        color: Theme.warning
                    }
                }
            }
        }

        // The record button.
        QiroPressable {
            id: record
            objectName: "voiceRecordButton"
            Layout.fillWidth: true
            Layout.margins: Theme.space.md
            implicitWidth: recordRow.implicitWidth
            implicitHeight: IntakeTheme.recordButtonHeight
            opacity: screen.voice.buttonState === "unavailable" ? IntakeTheme.unavailableOpacity : 1
            onTapped: screen.voice.tap()

            HoverHandler { cursorShape: Qt.PointingHandCursor }

            Rectangle {
                anchors.fill: parent
                radius: Theme.qiroButton.radius
                color: screen.voice.buttonState === "recording" ? IntakeTheme.recording
                       : screen.voice.buttonState === "unavailable" ? IntakeTheme.unavailable : Theme.accent
            }
            Row {
                id: recordRow
                anchors.centerIn: parent
                spacing: Theme.space.sm
                QiroIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    // stop, mic_off, mic
                    glyph: screen.voice.buttonState === "recording" ? "\ue047"
                           : screen.voice.buttonState === "unavailable" ? "\ue02b" : "\ue029"
                    variant: "rounded"
                    size: Theme.size.icon
                    color: Theme.white
                }
                QiroText {
                    objectName: "voiceRecordLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: screen.voice.buttonText
                    textStyle: Theme.button
                    color: Theme.white
                }
            }
        }
    }
}
