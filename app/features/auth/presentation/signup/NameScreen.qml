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

        SignupProgressBar { step: 4 }
        Item { Layout.preferredHeight: 16 }

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            opacity: screen.enterBack
            onPressed: nameState.back()
        }
        Item { Layout.preferredHeight: 24 }

        QiroText {
            id: title
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpNameTitle
            textStyle: Theme.heading2
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * 0.06 * title.height }
        }
        Item { Layout.preferredHeight: 32 }

        QiroTextField {
            id: field
            objectName: "nameField"
            Layout.fillWidth: true
            hint: screen.texts.signUpFullNameHint
            inputMethodHints: Qt.ImhNoPredictiveText
            autofocus: true
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * 0.06 * field.height }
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
            transform: Translate { y: (1 - screen.enter) * 0.06 * nextButton.height }
            onPressed: nameState.next()
        }
    }
}
