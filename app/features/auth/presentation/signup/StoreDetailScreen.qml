import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// Sign-up, step 7 of 7 (no progress bar when an owner adds a store): store
// name and city, then "Create Store".
Item {
    id: screen
    objectName: "storeDetailScreen"

    property string setupToken: ""
    property string name: ""
    property var email: null
    property string category: "general"
    property bool isAddingNewStore: false

    property var texts: AppTexts.current
    property real enter: 0
    property real enterBack: 0

    StoreDetailState {
        id: detail
        setupToken: screen.setupToken
        name: screen.name
        email: screen.email
        category: screen.category
        isAddingNewStore: screen.isAddingNewStore
        onSnack: (message, error) => SnackBar.show(screen, message, error ? Theme.error : undefined)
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

        SignupProgressBar {
            objectName: "storeDetailProgress"
            visible: !screen.isAddingNewStore
            step: 7
        }
        Item { Layout.preferredHeight: screen.isAddingNewStore ? 0 : Theme.space.md }

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            opacity: screen.enterBack
            onPressed: detail.back()
        }
        Item { Layout.preferredHeight: Theme.space.lg }

        QiroText {
            id: title
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpStoreDetailsTitle
            textStyle: Theme.heading2
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * title.height }
        }
        Item { Layout.preferredHeight: Theme.space.xl }

        QiroTextField {
            id: storeNameField
            objectName: "storeNameField"
            Layout.fillWidth: true
            hint: screen.texts.signUpStoreNameHint
            capitalization: QiroTextField.Words
            autofocus: true
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * storeNameField.height }
            onTextEdited: (value) => detail.storeName = value
            onAccepted: cityField.field.forceActiveFocus()
        }
        Item { Layout.preferredHeight: Theme.space.md }
        QiroTextField {
            id: cityField
            objectName: "cityField"
            Layout.fillWidth: true
            hint: screen.texts.signUpCityHint
            capitalization: QiroTextField.Words
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * cityField.height }
            onTextEdited: (value) => detail.city = value
            onAccepted: detail.submit()
        }

        Item { Layout.fillHeight: true }

        Column {
            Layout.alignment: Qt.AlignHCenter
            visible: detail.loading
            spacing: Theme.space.sm
            QiroLoading { anchors.horizontalCenter: parent.horizontalCenter; size: Theme.size.loader }
            QiroText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.texts.signUpSettingUpStore
                textStyle: Theme.bodySmall
            }
        }
        Item { Layout.preferredHeight: detail.loading ? Theme.space.md : 0 }

        QiroButton {
            id: createButton
            objectName: "createStore"
            label: screen.texts.signUpCreateStore
            enabled: detail.valid && !detail.loading
            isLoading: detail.loading
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * createButton.height }
            onPressed: detail.submit()
        }
    }
}
