import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// The one-time code, step 2 of 7 (also the PIN reset's code step): six
// one-digit boxes, the send-failure banner, the SMS note, the resend link or
// its countdown, and the loader while sending or verifying.
Item {
    id: screen
    objectName: "otpScreen"

    property string phoneNumber: ""
    property bool isResetFlow: false

    property var texts: AppTexts.current
    property real enter: 0
    property real enterBack: 0

    function box(index) { return boxRepeater.itemAt(index) }

    OtpState {
        id: otp
        phoneNumber: screen.phoneNumber
        isResetFlow: screen.isResetFlow
        onFocusRequested: (index) => screen.box(index).field.forceActiveFocus()
        onFocusReleased: screen.forceActiveFocus()
        onSnack: (message, error) => SnackBar.show(screen, message, error ? Theme.error : undefined)
    }

    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutCubic }
    NumberAnimation on enterBack { from: 0; to: 1; duration: Motion.scaled(Theme.duration.backEntrance) }

    Component.onCompleted: screen.box(0).field.forceActiveFocus()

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

        SignupProgressBar { step: 2 }
        Item { Layout.preferredHeight: Theme.space.md }

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            opacity: screen.enterBack
            onPressed: otp.back()
        }
        Item { Layout.preferredHeight: Theme.space.lg }

        QiroText {
            id: title
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpOtpTitle
            textStyle: Theme.heading2
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * title.height }
        }
        Item { Layout.preferredHeight: Theme.space.sm }
        QiroText {
            id: subtitle
            objectName: "otpSentTo"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: otp.sentTo
            textStyle: Theme.bodyMedium
            color: Theme.grey
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * subtitle.height }
        }
        Item { Layout.preferredHeight: Theme.space.xl }

        RowLayout {
            id: boxRow
            objectName: "otpBoxes"
            Layout.fillWidth: true
            spacing: 0
            opacity: screen.enter * (otp.sending ? 0.4 : 1)
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * boxRow.height }

            Repeater {
                id: boxRepeater
                model: 6

                Item {
                    id: cell
                    required property int index
                    readonly property alias field: input
                    Layout.fillWidth: true
                    implicitHeight: Theme.size.control

                    Rectangle {
                        anchors.centerIn: parent
                        width: Theme.size.codeBoxWidth
                        height: Theme.size.control
                        radius: Theme.radius.box
                        color: Theme.input.fill
                        border.width: input.activeFocus ? Theme.input.focusedBorderWidth : Theme.input.borderWidth
                        border.color: input.activeFocus ? Theme.input.focusedBorder : Theme.input.border

                        TextInput {
                            id: input
                            objectName: "otpBox" + cell.index
                            // The first box takes the keyboard once the page has entered.
                            readonly property bool autofocus: cell.index === 0
                            anchors.fill: parent
                            horizontalAlignment: TextInput.AlignHCenter
                            verticalAlignment: TextInput.AlignVCenter
                            font: Theme.mono(Theme.size.codeDigit).font
                            color: Theme.textColor
                            enabled: otp.boxesEnabled
                            inputMethodHints: Qt.ImhDigitsOnly
                                              | (cell.index === 0 ? Qt.ImhSensitiveData : Qt.ImhNone)
                            selectByMouse: false
                            text: otp.boxes[cell.index]
                            onTextEdited: otp.enter(cell.index, text)
                            Keys.onReturnPressed: if (cell.index === 5) otp.submit()
                            Keys.onEnterPressed: if (cell.index === 5) otp.submit()
                        }
                    }
                }
            }
        }

        Item { Layout.preferredHeight: otp.sendFailed ? Theme.space.md : 0 }

        Rectangle {
            id: failedBanner
            objectName: "otpSendFailedBanner"
            Layout.fillWidth: true
            visible: otp.sendFailed
            implicitHeight: failedRow.implicitHeight + 24
            radius: Theme.radius.box
            color: Theme.alpha(Theme.error, 0.08)
            opacity: 0
            onVisibleChanged: if (visible) failedFade.restart()
            NumberAnimation { id: failedFade; target: failedBanner; property: "opacity"; from: 0; to: 1; duration: Motion.scaled(Theme.duration.fade) }

            RowLayout {
                id: failedRow
                anchors.fill: parent
                anchors.margins: Theme.space.smd
                spacing: Theme.space.sm
                QiroIcon { glyph: Icons.warning; size: Theme.size.smallIcon; color: Theme.error }
                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.signUpOtpSendFailed
                    textStyle: Theme.bodySmall
                    color: Theme.error
                }
            }
        }

        Item { Layout.preferredHeight: Theme.space.md }

        Rectangle {
            id: infoBanner
            Layout.fillWidth: true
            implicitHeight: infoRow.implicitHeight + 24
            radius: Theme.radius.box
            color: Theme.alpha(Theme.info, 0.08)
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * infoBanner.height }

            RowLayout {
                id: infoRow
                anchors.fill: parent
                anchors.margins: Theme.space.smd
                spacing: Theme.space.sm
                QiroIcon { glyph: "\ue88e"; size: Theme.size.smallIcon; color: Theme.info }   // info
                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.signUpSmsOnce
                    textStyle: Theme.bodySmall
                    color: Theme.info
                }
            }
        }

        Item { Layout.fillHeight: true }

        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(resendLink.implicitHeight, countdownText.implicitHeight)

            QiroPressable {
                id: resendLink
                objectName: "resendLink"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: opacity > 0
                enabled: otp.resendAvailable
                opacity: otp.resendAvailable ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.duration.fade) } }
                onTapped: otp.resend()

                QiroText {
                    text: screen.texts.signUpResendCode
                    textStyle: Theme.label
                    color: Theme.accent
                }
            }
            QiroText {
                id: countdownText
                objectName: "resendCountdown"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: opacity > 0
                opacity: otp.resendAvailable ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.duration.fade) } }
                text: otp.resendIn
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
        }

        Item { Layout.preferredHeight: Theme.space.md }

        Column {
            Layout.alignment: Qt.AlignHCenter
            visible: otp.sending || otp.verifying
            spacing: Theme.space.sm
            QiroLoading { anchors.horizontalCenter: parent.horizontalCenter; size: Theme.size.loader }
            QiroText {
                objectName: "otpStatus"
                anchors.horizontalCenter: parent.horizontalCenter
                text: otp.sending ? screen.texts.signUpSendingCode : screen.texts.signUpVerifying
                textStyle: Theme.bodySmall
                color: Theme.grey
            }
        }
    }
}
