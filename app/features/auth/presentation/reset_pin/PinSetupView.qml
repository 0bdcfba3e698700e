import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// The layout of choosing a PIN twice: the top (back, or what the screen puts
// there), the title of the step (cross-fading over 250 ms), the mismatch
// message, the dots in their shake, the loader and the pad. A failure of the
// request shows in a red snack bar.
Item {
    id: view

    required property PinSetupState pinState
    property string firstTitle: ""
    property string confirmTitle: ""
    // Above the title (the salesperson's "Last step").
    property string kicker: ""
    // The message shows under the title, or under the dots.
    property bool messageBelowDots: false
    default property alias header: topHolder.data

    property var texts: AppTexts.current
    readonly property string title: pinState.confirming ? confirmTitle : firstTitle
    property real enter: 0
    property real enterBack: 0

    function takeKeyboard() { padScope.forceActiveFocus() }
    Component.onCompleted: Qt.callLater(takeKeyboard)
    onVisibleChanged: if (visible) Qt.callLater(takeKeyboard)

    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutCubic }
    NumberAnimation on enterBack { from: 0; to: 1; duration: Motion.scaled(Theme.duration.backEntrance) }

    Connections {
        target: view.pinState
        function onFailed(message) { SnackBar.show(view, message, Theme.error) }
    }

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

            Item {
                id: topHolder
                Layout.fillWidth: true
                implicitHeight: childrenRect.height
                opacity: view.enterBack
            }

            // Free space above the title and above the pad: 2 : 3.
            LayoutShare { objectName: "titleSpace"; layout: content; part: 2; parts: 5; spacers: 2 }

            QiroText {
                visible: view.kicker !== ""
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: Theme.space.sm
                text: view.kicker
                textStyle: Theme.labelSmall
                color: Theme.success
                opacity: view.enter
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: Math.max(titleA.implicitHeight, titleB.implicitHeight)
                opacity: view.enter
                // Two labels cross-fade when the step changes: the one shown
                // keeps its text while it fades out, from the first change on.
                property bool showA: true
                property string shown: view.title
                Component.onCompleted: titleA.text = shown
                onShownChanged: {
                    if (showA) titleB.text = shown; else titleA.text = shown
                    showA = !showA
                }
                QiroText {
                    id: titleA
                    objectName: parent.showA ? "pinTitle" : "pinTitleOld"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: Theme.heading2
                    opacity: parent.showA ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.duration.backEntrance) } }
                }
                QiroText {
                    id: titleB
                    objectName: parent.showA ? "pinTitleOld" : "pinTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: Theme.heading2
                    opacity: parent.showA ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.duration.backEntrance) } }
                }
            }

            SignInPinMessage {
                objectName: "mismatchMessage"
                visible: !view.messageBelowDots && message !== ""
                Layout.fillWidth: true
                Layout.topMargin: Theme.space.smd
                message: view.pinState.mismatch ? view.texts.signInPinMismatch : ""
            }

            ShakeWidget {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.space.xl
                shake: view.pinState.mismatch
                opacity: view.enter
                scale: 0.9 + 0.1 * view.enter

                PinDots {
                    objectName: "pinDots"
                    length: 4
                    filled: view.pinState.filled
                    error: view.pinState.mismatch
                }
            }

            SignInPinMessage {
                objectName: "mismatchMessageBelow"
                visible: view.messageBelowDots && message !== ""
                Layout.fillWidth: true
                Layout.topMargin: Theme.space.md
                message: view.pinState.mismatch ? view.texts.signInPinMismatch : ""
            }

            QiroLoading {
                objectName: "pinLoader"
                visible: view.pinState.loading
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.space.md
                size: Theme.size.smallLoader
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
