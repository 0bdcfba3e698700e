import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// Sign-up, step 5 of 7: the owner's e-mail, optional. The button reads
// "Skip for now" while the field is blank and "Next" otherwise; an address
// that does not look like one shows the red line and disables it.
Item {
    id: screen
    objectName: "emailScreen"

    property string setupToken: ""
    property string name: ""

    property var texts: AppTexts.current
    property real enter: 0
    property real enterBack: 0

    EmailState {
        id: emailState
        setupToken: screen.setupToken
        name: screen.name
    }

    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutCubic }
    NumberAnimation on enterBack { from: 0; to: 1; duration: Motion.scaled(Theme.duration.backEntrance) }

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffold
    }

    ColumnLayout {
        width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.space.md
        anchors.bottomMargin: Theme.space.lg
        spacing: 0

        SignupProgressBar { step: 5 }
        Item { Layout.preferredHeight: Theme.space.md }

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            opacity: screen.enterBack
            onPressed: emailState.back()
        }
        Item { Layout.preferredHeight: Theme.space.lg }

        QiroText {
            id: title
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpEmailTitle
            textStyle: Theme.heading2
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * title.height }
        }
        Item { Layout.preferredHeight: Theme.space.sm }
        QiroText {
            id: subtitle
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpEmailOptional
            textStyle: Theme.bodyMedium
            color: Theme.grey
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * subtitle.height }
        }
        Item { Layout.preferredHeight: Theme.space.xl }

        QiroTextField {
            id: field
            objectName: "emailField"
            Layout.fillWidth: true
            hint: screen.texts.signUpEmailHint
            inputMethodHints: Qt.ImhEmailCharactersOnly
            capitalization: QiroTextField.None
            autofocus: true
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * field.height }
            onTextEdited: (value) => emailState.email = value
            onAccepted: emailState.proceed()
        }

        Item { Layout.preferredHeight: emailState.valid ? 0 : Theme.space.sm }

        QiroText {
            id: invalidLine
            objectName: "emailInvalid"
            Layout.fillWidth: true
            visible: !emailState.valid
            text: screen.texts.signUpEmailInvalid
            textStyle: Theme.bodySmall
            color: Theme.error
            onVisibleChanged: if (visible) invalidFade.restart()
            NumberAnimation { id: invalidFade; target: invalidLine; property: "opacity"; from: 0; to: 1; duration: Motion.scaled(Theme.duration.fade) }
        }

        Item { Layout.fillHeight: true }

        QiroButton {
            id: nextButton
            objectName: "emailNext"
            label: emailState.hasText ? screen.texts.signUpNext : screen.texts.signUpSkipForNow
            enabled: emailState.valid
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * nextButton.height }
            onPressed: emailState.proceed()
        }
    }
}
