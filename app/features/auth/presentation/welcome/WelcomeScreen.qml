import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// The entry screen when nobody is signed in, on a dark surface in both
// themes: the language switch and the help pill at the top, the logo, title
// and subtitle above the middle, "Log In" and "I'm a salesperson" at the
// bottom. The content column is at most 480 wide and centred.
Item {
    id: screen
    objectName: "welcomeScreen"

    property var texts: AppTexts.current
    readonly property color surface: QiroPalette.night
    property real enter: 0
    property real logoScale: Motion.animate ? 0.5 : 1

    WelcomeState { id: welcome; objectName: "signInState" }

    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutCubic }
    NumberAnimation on logoScale {
        from: Motion.animate ? 0.5 : 1
        to: 1
        duration: Motion.scaled(Theme.duration.entrance)
        easing.type: Easing.OutElastic
    }

    Rectangle {
        anchors.fill: parent
        color: screen.surface
    }

    WelcomeBackground {
        anchors.fill: parent
        surface: screen.surface
    }

    Item {
        id: column
        width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter

        // ---- top: language switch and help ----
        QiroPressable {
            id: languageSwitch
            objectName: "languageSwitch"
            y: Theme.space.lg
            opacity: screen.enter
            onTapped: welcome.toggleLanguage()

            Rectangle {
                width: options.implicitWidth + Theme.space.sm
                height: Theme.size.pill
                radius: height / 2
                color: Theme.alpha(Theme.white, 0.08)
                border.width: Theme.size.hairline
                border.color: Theme.alpha(Theme.white, 0.12)

                Row {
                    id: options
                    anchors.centerIn: parent
                    spacing: Theme.space.xxs

                    Repeater {
                        model: [
                            { label: screen.texts.signInLanguageEnglish, selected: !welcome.french, name: "languageEn" },
                            { label: screen.texts.signInLanguageFrench, selected: welcome.french, name: "languageFr" }
                        ]

                        Rectangle {
                            required property var modelData
                            objectName: modelData.name
                            readonly property bool selected: modelData.selected
                            width: Theme.size.pillOptionWidth
                            height: Theme.size.pillOption
                            radius: height / 2
                            color: selected ? Theme.accent : "transparent"
                            Behavior on color { ColorAnimation { duration: Motion.scaled(Theme.duration.fade) } }

                            QiroText {
                                anchors.centerIn: parent
                                text: parent.modelData.label
                                textStyle: Theme.labelSmall
                                color: parent.selected ? Theme.white : Theme.softOnDark
                            }
                        }
                    }
                }
            }
        }

        QiroPressable {
            id: help
            objectName: "helpPill"
            anchors.right: parent.right
            y: Theme.space.lg
            opacity: screen.enter
            onTapped: welcome.help()

            Rectangle {
                width: helpRow.implicitWidth + Theme.space.lg
                height: Theme.size.pill
                radius: height / 2
                color: welcome.helpColor

                Row {
                    id: helpRow
                    anchors.centerIn: parent
                    spacing: Theme.space.xsm

                    QiroIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue0ca"   // chat_bubble
                        variant: "rounded"
                        size: Theme.size.tinyIcon
                        color: Theme.white
                    }
                    QiroText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: screen.texts.signInNeedHelp
                        textStyle: Theme.labelSmall
                        color: Theme.white
                    }
                }
            }
        }

        // ---- the logo block, above the middle ----
        Column {
            id: logoBlock
            readonly property real upper: languageSwitch.y + languageSwitch.height
            width: parent.width
            y: upper + Math.max(0, bottomBlock.y - upper - height) * 3 / 7
            spacing: Theme.space.md

            Rectangle {
                objectName: "logoTile"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.size.welcomeTile
                height: Theme.size.welcomeTile
                radius: Theme.radius.logo
                color: Theme.accent
                opacity: screen.enter
                scale: screen.logoScale

                QiroText {
                    anchors.centerIn: parent
                    text: screen.texts.signInLogo
                    textStyle: Theme.heading3
                    color: Theme.white
                }
            }

            Item { width: Theme.size.hairline; height: Theme.space.sm }

            QiroText {
                objectName: "welcomeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.signInWelcomeTitle
                textStyle: Theme.heading1
                color: Theme.white
                opacity: screen.enter
                transform: Translate { y: (1 - screen.enter) * Theme.entranceLift }
            }

            QiroText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.signInWelcomeSubtitle
                textStyle: Theme.bodyLarge
                color: Theme.softOnDark
                opacity: screen.enter
                transform: Translate { y: (1 - screen.enter) * Theme.entranceLift }
            }
        }

        // ---- bottom: the two ways in ----
        ColumnLayout {
            id: bottomBlock
            width: parent.width
            y: parent.height - height - 32
            spacing: Theme.space.mdl
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceLift }

            QiroButton {
                objectName: "logInButton"
                label: screen.texts.signInLogIn
                isOutlined: true
                onPressed: welcome.logIn()
            }

            QiroPressable {
                objectName: "salespersonLink"
                Layout.alignment: Qt.AlignHCenter
                onTapped: welcome.salesperson()

                Column {
                    spacing: Theme.size.hairline
                    QiroText {
                        id: salesLabel
                        text: screen.texts.signInImSalesperson
                        textStyle: Theme.label
                        color: Theme.softOnDark
                    }
                    Rectangle {   // the underline
                        width: salesLabel.width
                        height: Theme.size.hairline
                        color: Theme.softOnDark
                    }
                }
            }
        }
    }
}
