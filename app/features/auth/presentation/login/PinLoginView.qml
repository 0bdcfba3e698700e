import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// The layout of a PIN sign-in step: back, "Enter your PIN" (and what the
// screen adds below it), the dots in their shake, the message, the loader,
// the optional "Forgot PIN?" and the pad at the bottom. The column fills at
// least the window's height and scrolls when the window is too low.
Item {
    id: view

    required property PinLoginState pinState
    property string subtitle: ""
    property string notice: ""
    property bool showForgotPin: false
    signal forgotPin()

    property var texts: AppTexts.current
    property real enter: 0
    property real enterBack: 0

    function takeKeyboard() { padScope.forceActiveFocus() }
    Component.onCompleted: Qt.callLater(takeKeyboard)
    onVisibleChanged: if (visible) Qt.callLater(takeKeyboard)

    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutCubic }
    NumberAnimation on enterBack { from: 0; to: 1; duration: Motion.scaled(Theme.duration.backEntrance) }

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffold
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + 40)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: content
            width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
            height: Math.max(implicitHeight, view.height - 40)
            x: (parent.width - width) / 2
            y: Theme.size.pageTop
            spacing: 0

            QiroBackButton {
                objectName: "backButton"
                canGoBack: view.pinState.canGoBack
                opacity: view.enterBack
                onPressed: view.pinState.back()
            }

            // Free space above the title and above the pad: 2 : 3.
            LayoutShare { objectName: "titleSpace"; layout: content; part: 2; parts: 5; spacers: 2 }

            QiroText {
                objectName: "pinTitle"
                Layout.alignment: Qt.AlignHCenter
                text: view.texts.signInEnterPin
                textStyle: Theme.heading2
                opacity: view.enter
            }
            QiroText {
                visible: view.subtitle !== ""
                Layout.fillWidth: true
                Layout.topMargin: Theme.space.sm
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: view.subtitle
                textStyle: Theme.bodyMedium
                color: Theme.grey
                opacity: view.enter
            }
            QiroText {
                objectName: "firstLoginNotice"
                visible: view.notice !== ""
                Layout.fillWidth: true
                Layout.topMargin: Theme.space.sm
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: view.notice
                textStyle: Theme.bodySmall
                color: Theme.accent
                opacity: view.enter
            }

            ShakeWidget {
                id: shake
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.space.xl
                shake: view.pinState.errorFlag
                opacity: view.enter
                scale: 0.9 + 0.1 * view.enter
                onComplete: view.pinState.shakeFinished()

                PinDots {
                    objectName: "pinDots"
                    length: 4
                    filled: view.pinState.filled
                    error: view.pinState.errorFlag
                }
            }

            SignInPinMessage {
                objectName: "pinMessage"
                Layout.fillWidth: true
                Layout.topMargin: Theme.space.md
                message: view.pinState.message
            }

            QiroLoading {
                objectName: "pinLoader"
                visible: view.pinState.submitting
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.space.md
                size: Theme.size.smallLoader
            }

            QiroPressable {
                objectName: "forgotPin"
                visible: view.showForgotPin
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.space.md
                onTapped: view.forgotPin()

                QiroText {
                    text: view.texts.signInForgotPin
                    textStyle: Theme.label
                    color: Theme.accent
                }
            }

            LayoutShare { objectName: "padSpace"; layout: content; part: 3; parts: 5; spacers: 2 }

            // The pad's keyboard input takes the focus whenever the page is
            // shown, so typed digits never reach a field of a page beneath.
            FocusScope {
                id: padScope
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(content.width, 360)
                implicitHeight: pad.implicitHeight

                CustomNumpad {
                    id: pad
                    anchors.fill: parent
                    objectName: "pinPad"
                    opacity: view.enter
                    transform: Translate { y: (1 - view.enter) * Theme.entranceSlide * pad.height }
                    onDigit: (d) => view.pinState.digit(d)
                    onBackspace: view.pinState.backspace()
                }
            }

            Item { Layout.preferredHeight: Theme.space.lg }
        }
    }
}
