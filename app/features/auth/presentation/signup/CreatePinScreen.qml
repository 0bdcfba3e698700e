import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// Sign-up, step 3 of 7: the new owner's PIN, typed twice on the pad (or the
// keyboard). The title cross-fades to "Confirm your PIN" for the second
// entry; a mismatch shows its line (fading in and wobbling) and shakes the
// red dots.
Item {
    id: screen
    objectName: "createPinScreen"

    property string setupToken: ""

    property var texts: AppTexts.current
    property real enter: 0
    property real enterBack: 0

    CreatePinState {
        id: pin
        objectName: "createPinState"
        setupToken: screen.setupToken
        onSnack: (message, error) => SnackBar.show(screen, message, error ? Theme.error : undefined)
    }

    // The pad takes the keyboard once the page has entered: focus given
    // while the page was still being pushed can stay with the page below.
    Timer {
        interval: Motion.pageForward + 30
        running: true
        onTriggered: if (screen.visible) pad.children[0].forceActiveFocus()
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

        SignupProgressBar { step: 3 }
        Item { Layout.preferredHeight: Theme.space.md }

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            opacity: screen.enterBack
            onPressed: pin.back()
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: Theme.space.xxs }

        Item {
            id: titles
            Layout.fillWidth: true
            implicitHeight: createTitle.implicitHeight
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * titles.height }

            QiroText {
                id: createTitle
                objectName: "createPinTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: screen.texts.signUpCreatePin
                textStyle: Theme.heading2
                opacity: pin.confirming ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.duration.backEntrance) } }
            }
            QiroText {
                objectName: "confirmPinTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: screen.texts.signUpConfirmPin
                textStyle: Theme.heading2
                opacity: pin.confirming ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.duration.backEntrance) } }
            }
        }

        Item { Layout.preferredHeight: Theme.space.smd }

        Item {
            Layout.fillWidth: true
            implicitHeight: mismatchText.implicitHeight

            QiroText {
                id: mismatchText
                objectName: "pinMismatch"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                visible: pin.mismatch
                text: screen.texts.signUpPinMismatch
                textStyle: Theme.bodySmall
                color: Theme.error
                onVisibleChanged: if (visible) mismatchWobble.restart()
            }
            SignupWobble { id: mismatchWobble; target: mismatchText }
        }

        Item { Layout.preferredHeight: Theme.space.md }

        ShakeWidget {
            id: dotsShake
            Layout.alignment: Qt.AlignHCenter
            shake: pin.mismatch
            implicitWidth: dots.implicitWidth
            implicitHeight: dots.implicitHeight
            opacity: screen.enter
            scale: 0.9 + 0.1 * screen.enter

            PinDots {
                id: dots
                objectName: "pinDots"
                length: 4
                filled: pin.filled
                error: pin.mismatch
            }
        }

        Item { Layout.preferredHeight: Theme.space.md }

        QiroLoading {
            Layout.alignment: Qt.AlignHCenter
            visible: pin.loading
            size: Theme.size.loader
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 3 }

        CustomNumpad {
            id: pad
            objectName: "pinPad"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space.xxl
            Layout.rightMargin: Theme.space.xxl
            onDigit: (d) => pin.digit(d)
            onBackspace: pin.backspace()
        }
    }
}
