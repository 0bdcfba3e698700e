import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// The salesperson's first step (route /sales/email): the e-mail, the error
// box or the "You work at" card, and one button that looks the address up
// and then continues to the PIN. The content column is at most 480 wide and
// centred; it scrolls when the window is too low.
Item {
    id: screen
    objectName: "salesEmailScreen"

    property var texts: AppTexts.current
    property real enter: 0
    property real enterBack: 0

    SalesEmailState { id: sales; objectName: "signInState" }

    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutCubic }
    NumberAnimation on enterBack { from: 0; to: 1; duration: Motion.scaled(Theme.duration.backEntrance) }

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffold
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 40)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
            height: Math.max(implicitHeight, screen.height - 40)
            x: (parent.width - width) / 2
            y: Theme.size.pageTop
            spacing: 0

            QiroBackButton {
                objectName: "backButton"
                canGoBack: sales.canGoBack
                opacity: screen.enterBack
                onPressed: sales.back()
            }

            Item { Layout.preferredHeight: Theme.space.xl }

            QiroText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: screen.texts.signInSalesTitle
                textStyle: Theme.heading1
                opacity: screen.enter
                transform: Translate { y: (1 - screen.enter) * Theme.entranceLift }
            }
            Item { Layout.preferredHeight: Theme.space.sm }
            QiroText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: screen.texts.signInSalesPrompt
                textStyle: Theme.bodyMedium
                color: Theme.grey
                opacity: screen.enter
                transform: Translate { y: (1 - screen.enter) * Theme.entranceLift }
            }

            Item { Layout.preferredHeight: Theme.space.xl }

            QiroTextField {
                objectName: "emailField"
                Layout.fillWidth: true
                hint: screen.texts.signInEmailHint
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                autofocus: true
                opacity: screen.enter
                transform: Translate { y: (1 - screen.enter) * Theme.entranceLift }
                onTextEdited: (value) => sales.email = value
                onAccepted: sales.found ? sales.continueToPin() : sales.lookUp()
            }

            Item { Layout.preferredHeight: sales.error !== "" ? Theme.space.smd : 0 }

            SignInErrorBox {
                objectName: "emailError"
                message: sales.error
            }

            Loader {
                Layout.fillWidth: true
                Layout.topMargin: active ? Theme.space.md : 0
                active: sales.found
                sourceComponent: foundCard
            }

            Item { Layout.fillHeight: true; Layout.minimumHeight: Theme.space.lg }

            QiroButton {
                objectName: "continueButton"
                label: sales.found ? screen.texts.signInContinueToPin : screen.texts.signInContinue
                enabled: sales.found || sales.canLookUp
                isLoading: sales.loading
                opacity: screen.enter
                onPressed: sales.found ? sales.continueToPin() : sales.lookUp()
            }

            Item { Layout.preferredHeight: Theme.space.lg }
        }
    }

    Component {
        id: foundCard

        Rectangle {
            objectName: "foundCard"
            implicitHeight: cardRow.implicitHeight + 32
            radius: Theme.card.radius
            color: Theme.alpha(Theme.success, 0.1)
            border.width: Theme.size.hairline
            border.color: Theme.alpha(Theme.success, 0.3)
            opacity: 0
            scale: 0.95
            Component.onCompleted: { opacity = 1; scale = 1 }
            Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutQuad } }
            Behavior on scale { NumberAnimation { duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutQuad } }

            Row {
                id: cardRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: Theme.space.md
                spacing: Theme.space.smd

                QiroIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue86c"   // check_circle
                    size: Theme.size.largeIcon
                    color: Theme.success
                }
                Column {
                    width: parent.width - 40
                    spacing: Theme.space.xxs
                    QiroText { text: screen.texts.signInYouWorkAt; textStyle: Theme.bodySmall; color: Theme.success }
                    QiroText {
                        objectName: "foundStore"
                        width: parent.width
                        elide: Text.ElideRight
                        text: sales.storeName
                        textStyle: Theme.heading4
                    }
                    QiroText {
                        objectName: "foundOwner"
                        width: parent.width
                        elide: Text.ElideRight
                        text: sales.ownerName
                        textStyle: Theme.bodyMedium
                        color: Theme.grey
                    }
                }
            }
        }
    }
}
