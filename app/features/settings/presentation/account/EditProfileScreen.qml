import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// The owner's profile: the full name and the optional e-mail in a card, the
// red line of a refusal, and "Save changes" (loading while saving). The
// back button leaves without saving.
Rectangle {
    id: screen
    objectName: "editProfileScreen"
    property var texts: AppTexts.current
    color: Theme.scaffold

    EditProfileState {
        id: profile
        objectName: "editProfileState"
        onMessage: (text) => SnackBar.show(screen, text)
    }

    SettingsPageBar { id: bar; title: screen.texts.accountProfileTitle }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true

        Column {
            id: column
            x: RouterViews.contentInset(scroller.width)
            width: scroller.width - 2 * x
            topPadding: Theme.size.pageTop
            bottomPadding: Theme.size.pageBottom
            spacing: Theme.space.md

            QiroCard {
                width: column.width
                Column {
                    width: parent.width
                    spacing: Theme.space.md
                    QiroTextField {
                        objectName: "fullNameField"
                        width: parent.width
                        label: screen.texts.accountFullName
                        capitalization: QiroTextField.Words
                        text: profile.fullName
                        onTextEdited: (text) => profile.fullName = text
                        onAccepted: profile.save()
                    }
                    QiroTextField {
                        objectName: "emailField"
                        width: parent.width
                        label: screen.texts.accountEmailOptional
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        text: profile.email
                        onTextEdited: (text) => profile.email = text
                        onAccepted: profile.save()
                    }
                }
            }

            QiroText {
                objectName: "profileError"
                width: column.width
                visible: profile.error !== ""
                wrapMode: Text.WordWrap
                text: profile.error
                textStyle: Theme.bodySmall
                color: Theme.error
            }

            QiroButton {
                objectName: "saveProfileButton"
                width: column.width
                label: screen.texts.accountSaveChanges
                isLoading: profile.saving
                onPressed: profile.save()
            }
        }
    }
}
