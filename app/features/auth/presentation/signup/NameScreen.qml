import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// Sign-up, step 4 of 7: the owner's full name. "Next" follows the text (at
// least 2 characters once trimmed).
Item {
    id: screen
    objectName: "nameScreen"

    property string setupToken: ""

    property var texts: AppTexts.current
    property real enter: 0
    property real enterBack: 0

    NameState {
        id: nameState
        setupToken: screen.setupToken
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

        SignupProgressBar { step: 4 }
        Item { Layout.preferredHeight: Theme.space.md }

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            opacity: screen.enterBack
            onPressed: nameState.back()
        }
        Item { Layout.preferredHeight: Theme.space.lg }

        QiroText {
            id: title
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpNameTitle
            textStyle: Theme.heading2
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * title.height }
        }
        Item { Layout.preferredHeight: Theme.space.xl }

        QiroTextField {
            id: field
            objectName: "nameField"
            Layout.fillWidth: true
            hint: screen.texts.signUpFullNameHint
            inputMethodHints: Qt.ImhNoPredictiveText
            capitalization: QiroTextField.Words
            autofocus: true
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * field.height }
            onTextEdited: (value) => nameState.name = value
            onAccepted: nameState.next()
        }

        Item { Layout.fillHeight: true }

        QiroButton {
            id: nextButton
            objectName: "nameNext"
            label: screen.texts.signUpNext
            enabled: nameState.valid
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * nextButton.height }
            onPressed: nameState.next()
        }
    }
}
