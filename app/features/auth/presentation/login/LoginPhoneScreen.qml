import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// The owner login's phone step: back, "Welcome back", the country chip and
// the phone field, the error box (with "Create an Account" after the
// no-account message), the legal line and "Continue". The content column is
// at most 480 wide and centred.
Item {
    id: screen
    objectName: "loginPhoneScreen"

    property var texts: AppTexts.current
    property real enter: 0
    property real enterBack: 0

    LoginPhoneState { id: login; objectName: "signInState" }

    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutCubic }
    NumberAnimation on enterBack { from: 0; to: 1; duration: Motion.scaled(Theme.duration.backEntrance) }

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffold
    }

    ColumnLayout {
        id: column
        width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.space.md
        anchors.bottomMargin: Theme.space.lg
        spacing: 0

        QiroBackButton {
            objectName: "backButton"
            canGoBack: login.canGoBack
            opacity: screen.enterBack
            onPressed: login.back()
        }

        Item { Layout.preferredHeight: Theme.space.xl }

        QiroText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signInWelcomeBack
            textStyle: Theme.heading1
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceLift }
        }
        Item { Layout.preferredHeight: Theme.space.sm }
        QiroText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signInPhonePrompt
            textStyle: Theme.bodyMedium
            color: Theme.grey
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceLift }
        }

        Item { Layout.preferredHeight: Theme.space.xl }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space.smd
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceLift }

            QiroPressable {
                objectName: "countryChip"
                onTapped: picker.open()   // the sheet plays the light haptic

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
                            text: login.flag
                            textStyle: Theme.flag(Theme.bodyLarge.font.pixelSize)
                        }
                        QiroText {
                            objectName: "dialCode"
                            anchors.verticalCenter: parent.verticalCenter
                            text: login.dialCode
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
                id: phoneField
                objectName: "phoneField"
                Layout.fillWidth: true
                hint: screen.texts.signInPhoneHint
                inputMethodHints: Qt.ImhDialableCharactersOnly
                textStyle: Theme.mono(Theme.size.phoneDigits)
                autofocus: true
                onTextEdited: (value) => login.phone = value
                onAccepted: login.submit()
            }
        }

        Item { Layout.preferredHeight: login.error !== "" ? Theme.space.smd : 0 }

        SignInErrorBox {
            objectName: "phoneError"
            message: login.error
        }

        QiroPressable {
            objectName: "createAccountLink"
            visible: login.showSignUpLink
            Layout.topMargin: Theme.space.smd
            onTapped: login.createAccount()

            QiroText {
                text: screen.texts.signInCreateAccount
                textStyle: Theme.label
                color: Theme.accent
            }
        }

        Item { Layout.fillHeight: true }

        Flow {
            id: legal
            objectName: "legalLine"
            Layout.maximumWidth: column.width
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(column.width, legalWidth)
            readonly property real legalWidth: prefix.implicitWidth + privacy.implicitWidth + and.implicitWidth
                                                + terms.implicitWidth + 1
            opacity: screen.enter

            QiroText { id: prefix; text: screen.texts.signInLegalPrefix; textStyle: Theme.bodySmall; color: Theme.grey }
            QiroPressable {
                id: privacy
                objectName: "privacyLink"
                onTapped: login.openPrivacy()
                QiroText { text: screen.texts.signInPrivacyPolicy; textStyle: Theme.bodySmall; color: Theme.accent }
            }
            QiroText { id: and; text: screen.texts.signInLegalAnd; textStyle: Theme.bodySmall; color: Theme.grey }
            QiroPressable {
                id: terms
                objectName: "termsLink"
                onTapped: login.openTerms()
                QiroText { text: screen.texts.signInTermsOfService; textStyle: Theme.bodySmall; color: Theme.accent }
            }
        }

        Item { Layout.preferredHeight: Theme.space.md }

        QiroButton {
            objectName: "continueButton"
            label: screen.texts.signInContinue
            enabled: login.canContinue
            isLoading: login.loading
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceLift }
            onPressed: login.submit()
        }
    }

    CountryPickerSheet {
        id: picker
        countries: login.countries
        onPicked: (index) => login.pickCountry(index)
    }
}
