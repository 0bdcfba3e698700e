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

    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(280); easing.type: Easing.OutCubic }
    NumberAnimation on enterBack { from: 0; to: 1; duration: Motion.scaled(250) }

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffold
    }

    ColumnLayout {
        width: Math.min(parent.width - 48, 480)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 16
        anchors.bottomMargin: 24
        spacing: 0

        SignupProgressBar { step: 5 }
        Item { Layout.preferredHeight: 16 }

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            opacity: screen.enterBack
            onPressed: emailState.back()
        }
        Item { Layout.preferredHeight: 24 }

        QiroText {
            id: title
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpEmailTitle
            textStyle: Theme.heading2
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * 0.06 * title.height }
        }
        Item { Layout.preferredHeight: 8 }
        QiroText {
            id: subtitle
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpEmailOptional
            textStyle: Theme.bodyMedium
            color: Theme.grey
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * 0.06 * subtitle.height }
        }
        Item { Layout.preferredHeight: 32 }

        QiroTextField {
            id: field
            objectName: "emailField"
            Layout.fillWidth: true
            hint: screen.texts.signUpEmailHint
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            autofocus: true
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * 0.06 * field.height }
            onTextEdited: (value) => emailState.email = value
            onAccepted: emailState.proceed()
        }

        Item { Layout.preferredHeight: emailState.valid ? 0 : 8 }

        QiroText {
            id: invalidLine
            objectName: "emailInvalid"
            Layout.fillWidth: true
            visible: !emailState.valid
            text: screen.texts.signUpEmailInvalid
            textStyle: Theme.bodySmall
            color: Theme.error
            onVisibleChanged: if (visible) invalidFade.restart()
            NumberAnimation { id: invalidFade; target: invalidLine; property: "opacity"; from: 0; to: 1; duration: Motion.scaled(200) }
        }

        Item { Layout.fillHeight: true }

        QiroButton {
            id: nextButton
            objectName: "emailNext"
            label: emailState.hasText ? screen.texts.signUpNext : screen.texts.signUpSkipForNow
            enabled: emailState.valid
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * 0.06 * nextButton.height }
            onPressed: emailState.proceed()
        }
    }
}
