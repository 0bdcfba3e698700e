import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// Change PIN in three steps (current, new, confirmation): the three-part
// progress bar, the step's caption, heading, advice and masked PIN field,
// the red line, and "Continue" / "Update PIN". A step change slides the
// step block in from the side of its direction while it fades in.
Rectangle {
    id: screen
    objectName: "changePinScreen"
    // Set by the route: the salesperson's route changes the PIN there.
    property bool isSalesperson: false
    property var texts: AppTexts.current
    color: Theme.scaffold

    ChangePinState {
        id: pin
        objectName: "changePinState"
        isSalesperson: screen.isSalesperson
        onMessage: (text) => SnackBar.show(screen, text)
        onFocusRequested: Qt.callLater(screen.focusCurrentStep)
        onStepChanged: stepEntrance.restart()
    }

    function focusCurrentStep() {
        const field = fields.itemAt(pin.step)
        if (field) field.takeFocus()
    }

    readonly property var headings: [texts.accountEnterCurrentPin, texts.accountEnterNewPin, texts.accountConfirmNewPin]

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.size.control
        color: Theme.appBar.background

        QiroBackButton {
            id: back
            objectName: "changePinBack"
            anchors.left: parent.left
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            canGoBack: true
            onPressed: pin.handleBack()
        }
        QiroText {
            anchors.left: back.right
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            text: screen.texts.accountChangePinTitle
            textStyle: Theme.appBar.title
            color: Theme.appBar.foreground
        }
    }

    Item {
        id: content
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        x: RouterViews.contentInset(screen.width, AccountTheme.pinColumnMaxWidth)
        width: screen.width - 2 * x
        clip: true

        Row {
            id: progress
            objectName: "pinProgress"
            y: Theme.size.pageTop
            width: content.width
            spacing: AccountTheme.progressGap
            Repeater {
                model: 3
                Rectangle {
                    required property int index
                    objectName: "pinProgress" + index
                    width: (progress.width - 2 * progress.spacing) / 3
                    height: AccountTheme.progressHeight
                    radius: Theme.radius.bar
                    color: index <= pin.step ? Theme.accent : Theme.lightGrey
                }
            }
        }

        Column {
            id: stepBlock
            objectName: "pinStepBlock"
            anchors.top: progress.bottom
            anchors.topMargin: Theme.space.lg
            width: content.width
            spacing: Theme.space.sm
            property real shift: 0
            transform: Translate { x: stepBlock.shift * stepBlock.width }

            QiroText {
                objectName: "pinStepCaption"
                text: screen.texts.accountStepPrefix + (pin.step + 1) + screen.texts.accountStepOf + 3
                textStyle: Theme.labelSmall
                color: Theme.grey
            }
            QiroText {
                objectName: "pinStepHeading"
                width: parent.width
                wrapMode: Text.WordWrap
                text: screen.headings[pin.step]
                textStyle: Theme.heading3
            }
            QiroText {
                width: parent.width
                wrapMode: Text.WordWrap
                text: screen.texts.accountPinAdvice
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            Item { width: 1; height: Theme.space.sm }

            Item {
                width: parent.width
                height: AccountTheme.pinFieldHeight
                Repeater {
                    id: fields
                    model: 3
                    Rectangle {
                        id: box
                        required property int index
                        objectName: "pinField" + index
                        function takeFocus() { input.forceActiveFocus() }
                        // The current step's field takes the keyboard once the
                        // page has finished entering (focus given while it
                        // still moves stays with the page below).
                        readonly property bool autofocus: visible
                        anchors.fill: parent
                        visible: index === pin.step
                        radius: Theme.input.radius
                        color: Theme.input.fill
                        border.color: input.activeFocus ? Theme.input.focusedBorder : Theme.input.border
                        border.width: input.activeFocus ? Theme.input.focusedBorderWidth : Theme.input.borderWidth

                        QiroText {
                            anchors.centerIn: parent
                            visible: input.text.length === 0
                            text: "••••"
                            textStyle: Theme.style(Theme.fontMono, AccountTheme.pinFieldSize, Font.Normal, 0, AccountTheme.pinFieldSpacing)
                            color: Theme.lightGrey
                        }
                        TextInput {
                            id: input
                            objectName: "pinInput" + box.index
                            anchors.fill: parent
                            horizontalAlignment: TextInput.AlignHCenter
                            verticalAlignment: TextInput.AlignVCenter
                            font.family: Theme.fontMono
                            font.pixelSize: AccountTheme.pinFieldSize
                            font.letterSpacing: AccountTheme.pinFieldSpacing
                            color: Theme.textOnSurface
                            echoMode: TextInput.Password
                            passwordCharacter: "•"
                            inputMethodHints: Qt.ImhDigitsOnly
                            text: pin.pinText(box.index)
                            focus: box.visible
                            Component.onCompleted: if (box.visible) forceActiveFocus()
                            onTextEdited: {
                                pin.setPin(box.index, text)
                                const cleaned = pin.pinText(box.index)
                                if (text !== cleaned) {
                                    text = cleaned
                                    cursorPosition = text.length
                                }
                            }
                            Keys.onReturnPressed: pin.primaryAction()
                            Keys.onEnterPressed: pin.primaryAction()
                            Connections {
                                target: pin
                                // A field emptied or refilled by the state (a refused PIN).
                                function onPinsChanged() {
                                    const value = pin.pinText(box.index)
                                    if (input.text !== value) input.text = value
                                }
                            }
                        }
                    }
                }
            }

            QiroText {
                objectName: "pinError"
                width: parent.width
                visible: pin.error !== ""
                wrapMode: Text.WordWrap
                text: pin.error
                textStyle: Theme.bodySmall
                color: Theme.error
            }
        }

        QiroButton {
            objectName: "pinPrimaryButton"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.size.pageBottom
            width: content.width
            label: pin.step === 2 ? screen.texts.accountUpdatePin : screen.texts.accountContinue
            isLoading: pin.busy
            onPressed: pin.primaryAction()
        }
    }

    ParallelAnimation {
        id: stepEntrance
        NumberAnimation {
            target: stepBlock
            property: "opacity"
            from: 0
            to: 1
            duration: Motion.enter
        }
        NumberAnimation {
            target: stepBlock
            property: "shift"
            from: AccountTheme.stepSlide * pin.direction
            to: 0
            duration: Motion.enter
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }
}
