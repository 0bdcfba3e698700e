import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// Sign-up, step 1 of 7: the country chip and the phone number, the error
// box, the legal line and "Continue". The content column is at most 480
// wide and centred (24 at the sides on narrow windows).
Item {
    id: screen
    objectName: "signupPhoneScreen"

    property var texts: AppTexts.current
    property real enter: 0
    property real enterBack: 0
    readonly property alias countryPicker: picker

    SignupPhoneState { id: phone; objectName: "signInState" }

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

        SignupProgressBar { step: 1 }
        Item { Layout.preferredHeight: Theme.space.md }

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            opacity: screen.enterBack
            onPressed: phone.back()
        }
        Item { Layout.preferredHeight: Theme.space.lg }

        QiroText {
            id: title
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpPhoneTitle
            textStyle: Theme.heading2
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * title.height }
        }
        Item { Layout.preferredHeight: Theme.space.sm }
        QiroText {
            id: subtitle
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpSmsOnce
            textStyle: Theme.bodyMedium
            color: Theme.grey
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * subtitle.height }
        }
        Item { Layout.preferredHeight: Theme.space.xl }

        RowLayout {
            id: phoneRow
            Layout.fillWidth: true
            spacing: Theme.space.smd
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * phoneRow.height }

            QiroPressable {
                objectName: "countryChip"
                onTapped: picker.open()

                Rectangle {
                    width: chipRow.implicitWidth + 24
                    height: Theme.size.control
                    radius: Theme.input.radius
                    color: Theme.input.fill
                    border.width: Theme.input.borderWidth
                    border.color: Theme.input.border

                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: Theme.space.xsm

                        QiroText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: phone.flag
                            textStyle: Theme.flag(Theme.bodyLarge.font.pixelSize)
                        }
                        QiroText {
                            objectName: "dialCode"
                            anchors.verticalCenter: parent.verticalCenter
                            text: phone.dialCode
                            textStyle: Theme.mono(Theme.size.phoneDigits)
                        }
                        QiroIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue313"   // keyboard_arrow_down
                            variant: "rounded"
                            size: Theme.size.smallIcon
                            color: Theme.grey
                        }
                    }
                }
            }

            QiroTextField {
                objectName: "signupPhoneField"
                Layout.fillWidth: true
                hint: screen.texts.signUpPhoneHint
                inputMethodHints: Qt.ImhDialableCharactersOnly
                textStyle: Theme.mono(Theme.size.signupPhoneDigits)
                onTextEdited: (value) => phone.phone = value
                onAccepted: phone.submit()
            }
        }

        Item { Layout.preferredHeight: phone.error !== "" ? Theme.space.smd : 0 }

        SignupErrorBox {
            objectName: "phoneError"
            message: phone.error
        }

        Item { Layout.fillHeight: true }

        QiroText {
            objectName: "legalLine"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.StyledText
            textStyle: Theme.bodySmall
            color: Theme.grey
            linkColor: Theme.accent
            text: phone.legalLine
            onLinkActivated: (link) => link === "privacy" ? phone.openPrivacy() : phone.openTerms()
        }
        Item { Layout.preferredHeight: Theme.space.md }

        QiroButton {
            id: continueButton
            objectName: "signupContinue"
            label: screen.texts.signUpContinue
            enabled: phone.canContinue
            isLoading: phone.loading
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * continueButton.height }
            onPressed: phone.submit()
        }
    }

    CountryPickerSheet {
        id: picker
        countries: phone.countries
        onPicked: (index) => phone.pickCountry(index)
    }
}
