import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Handsets

// The swap screen (route /swap): three steps (the phone coming in, the phone
// going out, the settlement) over SwapState, a footer with Back and
// Next / Commit swap. Without the right to swap, a lock panel instead.
Rectangle {
    id: screen
    objectName: "swapScreen"
    color: Theme.scaffold

    property var preselectedUnitId: null
    property var texts: AppTexts.current
    property alias swapState: swap
    // What the view shows: the state, or a stand-in with its properties.
    property var flow: swap

    SwapState {
        id: swap
        objectName: "swapState"
        preselectedUnitId: screen.preselectedUnitId ? screen.preselectedUnitId : ""
        onSnack: (message, error) => SnackBar.show(screen, message, error ? Theme.error : Theme.success)
    }

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * Theme.space.md, Theme.swap.maxWidth)
        spacing: Theme.space.smd

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "swapTitle"
                Layout.fillWidth: true
                text: screen.texts.swapTitle
                textStyle: Theme.appBar.title
            }
        }

        // The lock panel.
        ColumnLayout {
            objectName: "lockPanel"
            visible: !screen.flow.allowed
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.space.sm
            Item { Layout.fillHeight: true }
            QiroIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: "\ue897"   // lock
                variant: "rounded"
                size: Theme.size.heroIcon
                color: Theme.grey
            }
            QiroText {
                objectName: "lockTitle"
                Layout.alignment: Qt.AlignHCenter
                text: screen.texts.swapNoPermissionTitle
                textStyle: Theme.heading4
            }
            QiroText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.swapNoPermissionSwap
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            Item { Layout.fillHeight: true }
        }

        // The step indicator.
        RowLayout {
            objectName: "stepIndicator"
            visible: screen.flow.allowed
            Layout.fillWidth: true
            spacing: Theme.swap.stepGap
            Repeater {
                model: [screen.texts.swapStepIncoming, screen.texts.swapStepOutgoing, screen.texts.swapStepSettle]
                delegate: ColumnLayout {
                    required property int index
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: Theme.space.xs
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: Theme.swap.stepBar
                        radius: Theme.swap.stepRadius
                        color: index <= screen.flow.step ? Theme.accent : Theme.alpha(Theme.swap.stepIdle, Theme.swap.stepIdleAlpha)
                        Behavior on color {
                            ColorAnimation { duration: Motion.scaled(Theme.swap.stepBarChange); easing.type: Easing.OutCubic }
                        }
                    }
                    QiroText {
                        objectName: "stepLabel_" + index
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: modelData
                        textStyle: index === screen.flow.step ? Theme.swap.stepLabel : Theme.swap.stepLabelIdle
                        color: index === screen.flow.step ? Theme.accent : Theme.grey
                        Behavior on color { ColorAnimation { duration: Motion.scaled(Theme.swap.stepLabelChange) } }
                    }
                }
            }
        }

        StackLayout {
            objectName: "swapSteps"
            visible: screen.flow.allowed
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: screen.flow.step

            SwapIncomingStep { swapState: screen.flow; texts: screen.texts }
            SwapOutgoingStep { swapState: screen.flow; texts: screen.texts }
            SwapSettleStep { swapState: screen.flow; texts: screen.texts }
        }

        // The footer.
        ColumnLayout {
            objectName: "swapFooter"
            visible: screen.flow.allowed
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.space.md
            spacing: Theme.space.sm
            RowLayout {
                objectName: "footerHint"
                visible: screen.flow.hint.length > 0
                Layout.fillWidth: true
                spacing: Theme.space.xs
                QiroIcon { glyph: "\ue88e"; variant: "rounded"; size: Theme.size.tinyIcon; color: Theme.grey }  // info
                QiroText {
                    objectName: "footerHintText"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.flow.hint
                    textStyle: Theme.bodySmall
                    color: Theme.grey
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.space.smd
                QiroButton {
                    objectName: "backStepButton"
                    visible: screen.flow.step > 0
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: screen.texts.swapBack
                    isOutlined: true
                    onPressed: screen.flow.back()
                }
                QiroButton {
                    objectName: "nextButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    label: screen.flow.step === 2 ? screen.texts.swapCommit : screen.texts.swapNext
                    enabled: screen.flow.canGoOn && !screen.flow.commitRunning
                    isLoading: screen.flow.commitRunning
                    onPressed: screen.flow.advance()
                }
            }
        }
    }
}
