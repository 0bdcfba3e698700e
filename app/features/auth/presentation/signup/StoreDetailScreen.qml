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

        SignupProgressBar {
            objectName: "storeDetailProgress"
            visible: !screen.isAddingNewStore
            step: 7
        }
        Item { Layout.preferredHeight: screen.isAddingNewStore ? 0 : 16 }

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            opacity: screen.enterBack
            onPressed: detail.back()
        }
        Item { Layout.preferredHeight: 24 }

        QiroText {
            id: title
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpStoreDetailsTitle
            textStyle: Theme.heading2
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * 0.06 * title.height }
        }
        Item { Layout.preferredHeight: 32 }

        QiroTextField {
            id: storeNameField
            objectName: "storeNameField"
            Layout.fillWidth: true
            hint: screen.texts.signUpStoreNameHint
            autofocus: true
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * 0.06 * storeNameField.height }
            onTextEdited: (value) => detail.storeName = value
            onAccepted: cityField.field.forceActiveFocus()
        }
        Item { Layout.preferredHeight: 16 }
        QiroTextField {
            id: cityField
            objectName: "cityField"
            Layout.fillWidth: true
            hint: screen.texts.signUpCityHint
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * 0.06 * cityField.height }
            onTextEdited: (value) => detail.city = value
            onAccepted: detail.submit()
        }

        Item { Layout.fillHeight: true }

        Column {
            Layout.alignment: Qt.AlignHCenter
            visible: detail.loading
            spacing: 8
            QiroLoading { anchors.horizontalCenter: parent.horizontalCenter; size: 36 }
            QiroText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.texts.signUpSettingUpStore
                textStyle: Theme.bodySmall
            }
        }
        Item { Layout.preferredHeight: detail.loading ? 16 : 0 }

        QiroButton {
            id: createButton
            objectName: "createStore"
            label: screen.texts.signUpCreateStore
            enabled: detail.valid && !detail.loading
            isLoading: detail.loading
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * 0.06 * createButton.height }
            onPressed: detail.submit()
        }
    }
}
