import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// The owner's PIN confirms the deletion: the title and the red warning, then
// either the red spinner with "Deleting…" or the four dots (they shake on a
// failed attempt), the red message, the 72 × 72 keypad (grey and inert when
// locked) and "Cancel".
Rectangle {
    id: screen
    objectName: "deleteAccountPinScreen"
    property var texts: AppTexts.current
    color: AccountTheme.deleteBackground

    DeleteAccountPinState {
        id: pad
        objectName: "deleteAccountPinState"
        onShake: shakeRun.restart()
    }

    // The dots' offset: 0 → 8 → −8 → 6 → −6 → 0 in five equal steps.
    property real shakeProgress: 0
    function shakeOffset(progress) {
        const steps = AccountTheme.shakeOffsets
        const at = Math.min(progress, 1) * (steps.length - 1)
        const i = Math.min(Math.floor(at), steps.length - 2)
        return steps[i] + (steps[i + 1] - steps[i]) * (at - i)
    }
    NumberAnimation {
        id: shakeRun
        target: screen
        property: "shakeProgress"
        from: 0
        to: 1
        duration: Motion.scaled(AccountTheme.shakeMs)
        easing.type: Easing.InOutQuad
        onFinished: screen.shakeProgress = 0
    }

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.size.control
        QiroBackButton {
            anchors.left: parent.left
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            canGoBack: Router.depth > 1
            onPressed: Router.popPage()
        }
    }

    // Digits from the keyboard too: the page stack gives this the keyboard
    // once the page has entered or is uncovered again.
    NumpadKeyInput {
        id: keys
        objectName: "deletePinKeys"
        readonly property bool autofocus: true
        focus: true
        onDigit: (d) => pad.digit(d)
        onBackspace: pad.backspace()
    }

    Column {
        id: column
        anchors.top: bar.bottom
        anchors.topMargin: Theme.size.pageTop
        x: RouterViews.contentInset(screen.width, AccountTheme.deleteColumnMaxWidth, AccountTheme.deleteSideMargin)
        width: screen.width - 2 * x
        spacing: Theme.space.md

        QiroText {
            objectName: "deletePinTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.texts.accountDeletePinTitle
            textStyle: Theme.heading3
            color: AccountTheme.deleteText
        }
        QiroText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.texts.accountDeletePinWarning
            textStyle: Theme.bodyMedium
            color: AccountTheme.deleteRed
        }

        // Busy: the spinner and "Deleting…", nothing else below.
        Column {
            objectName: "deletingView"
            visible: pad.busy
            width: parent.width
            topPadding: Theme.space.xl
            spacing: Theme.space.md
            QiroDotLoader {
                objectName: "deletingSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                color: AccountTheme.deleteRed
                dotSize: AccountTheme.spinner * Theme.loading.dotFactor
                spacing: AccountTheme.spinner * Theme.loading.spacingFactor
            }
            QiroText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.texts.accountDeleting
                textStyle: Theme.label
                color: AccountTheme.deleteText
            }
        }

        Column {
            objectName: "pinPadView"
            visible: !pad.busy
            width: parent.width
            topPadding: Theme.space.lg
            spacing: Theme.space.lg

            Row {
                id: dots
                objectName: "deletePinDots"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: AccountTheme.pinDotGap
                transform: Translate { x: screen.shakeOffset(screen.shakeProgress) }
                Repeater {
                    model: 4
                    Rectangle {
                        required property int index
                        objectName: "deleteDot" + index
                        readonly property bool filled: index < pad.filled
                        readonly property bool alarmed: pad.message !== ""
                        width: AccountTheme.pinDot
                        height: AccountTheme.pinDot
                        radius: width / 2
                        color: filled ? (alarmed ? AccountTheme.deleteRed : AccountTheme.deleteText) : "transparent"
                        border.width: AccountTheme.pinDotRing
                        border.color: alarmed ? AccountTheme.deleteRed : AccountTheme.deleteText
                    }
                }
            }

            // Two lines are kept for it, empty or not, so that the keys below
            // never move under a finger when a message comes or goes.
            FontMetrics { id: messageMetrics; font: Theme.bodySmall.font }
            QiroText {
                objectName: "deletePinMessage"
                width: parent.width
                height: 2 * (Theme.bodySmall.lineHeight > 0 ? Theme.bodySmall.lineHeight : messageMetrics.lineSpacing)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignTop
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: pad.message
                textStyle: Theme.bodySmall
                color: AccountTheme.deleteRed
            }

            Grid {
                objectName: "deleteNumpad"
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 3
                columnSpacing: AccountTheme.keyGap
                rowSpacing: AccountTheme.keyGap
                Repeater {
                    model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "back"]
                    Item {
                        id: cell
                        required property string modelData
                        width: AccountTheme.key
                        height: AccountTheme.key
                        readonly property color ink: pad.locked ? AccountTheme.deleteLocked : AccountTheme.deleteText
                        QiroPressable {
                            objectName: cell.modelData === "back" ? "deleteKeyBack" : "deleteKey" + cell.modelData
                            anchors.fill: parent
                            visible: cell.modelData !== ""
                            onTapped: cell.modelData === "back" ? pad.backspace() : pad.digit(cell.modelData)
                            QiroText {
                                anchors.centerIn: parent
                                visible: cell.modelData !== "back"
                                text: cell.modelData
                                textStyle: Theme.heading2
                                color: cell.ink
                            }
                            QiroIcon {
                                anchors.centerIn: parent
                                visible: cell.modelData === "back"
                                glyph: Icons.backspace
                                variant: "outlined"
                                size: Theme.size.icon
                                color: cell.ink
                            }
                        }
                    }
                }
            }

            QiroPressable {
                objectName: "deletePinCancel"
                anchors.horizontalCenter: parent.horizontalCenter
                width: cancelLabel.implicitWidth + 2 * Theme.space.md
                height: Theme.size.control
                onTapped: Router.popPage()
                QiroText {
                    id: cancelLabel
                    anchors.centerIn: parent
                    text: screen.texts.accountCancel
                    textStyle: Theme.label
                    color: AccountTheme.deleteMuted
                }
            }
        }
    }
}
