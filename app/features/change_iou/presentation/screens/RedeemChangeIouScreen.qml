import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.ChangeIou

// "Redeem Change Code" (route /change-iou/redeem): four one-character boxes
// in a shake, the error text, the found IOU's card and one button (find,
// mark as settled, settled). Over RedeemChangeIouState.
Rectangle {
    id: screen
    objectName: "redeemChangeIouScreen"
    color: Theme.scaffold

    property var code: null
    // The IOU the screen was opened for (a card's), else empty.
    property string iouId: ""

    property var texts: AppTexts.current
    property var redeem: ownState

    function box(index) { return boxes.itemAt(index) }
    // Box `index` takes the focus: with the cursor after its character
    // (`after`, a deletion went back to it) or with its character selected,
    // so that what comes next takes its place.
    function focusBox(index, after) {
        const field = box(index).field
        field.cursorAfter = after
        field.forceActiveFocus()
        if (after) field.cursorPosition = field.length
        else field.selectAll()
        field.cursorAfter = false
    }

    RedeemChangeIouState {
        id: ownState
        objectName: "redeemChangeIouState"
        french: LocaleCubit.french
        code: screen.code ? screen.code : ""
        iouId: screen.iouId
    }

    // The prefilled code is looked up once the first frame is drawn.
    Connections {
        id: firstFrame
        target: screen.Window.window
        enabled: screen.redeem === ownState
        function onFrameSwapped() {
            firstFrame.enabled = false
            ownState.start()
        }
    }
    Component.onCompleted: if (!screen.Window.window) Qt.callLater(ownState.start)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            // A layout fills by default: without a back button it would
            // take the height the boxes need.
            Layout.fillHeight: false
            Layout.margins: Theme.space.md
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.implicitHeight + 2 * Theme.space.lg
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: body
                x: (parent.width - width) / 2
                y: Theme.space.lg
                width: Math.min(parent.width - 2 * Theme.size.pageMargin, ChangeIouTheme.columnMaxWidth)
                spacing: Theme.space.md

                QiroText {
                    objectName: "iouRedeemTitle"
                    Layout.fillWidth: true
                    text: screen.texts.iouRedeemTitle
                    textStyle: Theme.heading2
                }
                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.iouRedeemSubtitle
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }

                ShakeWidget {
                    objectName: "iouShake"
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: boxRow.implicitWidth
                    implicitHeight: boxRow.implicitHeight
                    shake: screen.redeem.shake
                    onComplete: screen.redeem.shakeDone()

                    Row {
                        id: boxRow
                        spacing: Theme.space.smd
                        Repeater {
                            id: boxes
                            model: 4
                            Rectangle {
                                id: cell
                                required property int index
                                readonly property alias field: input
                                width: ChangeIouTheme.codeBoxSize
                                height: ChangeIouTheme.codeBoxSize
                                radius: Theme.radius.box
                                color: Theme.input.fill
                                border.width: input.activeFocus ? ChangeIouTheme.codeBoxFocusedBorder : ChangeIouTheme.codeBoxBorder
                                border.color: input.activeFocus ? Theme.accent
                                            : screen.redeem.errorText !== "" ? Theme.error : Theme.grey

                                TextInput {
                                    id: input
                                    objectName: "iouBox" + cell.index
                                    anchors.fill: parent
                                    horizontalAlignment: TextInput.AlignHCenter
                                    verticalAlignment: TextInput.AlignVCenter
                                    font: Theme.mono(ChangeIouTheme.codeBoxDigit).font
                                    color: Theme.textColor
                                    clip: true
                                    inputMethodHints: Qt.ImhDigitsOnly
                                    selectByMouse: false
                                    text: screen.redeem.boxes[cell.index]
                                    // A box shows what the state keeps (one
                                    // character), whatever was typed or pasted.
                                    onTextEdited: {
                                        const deleted = text === ""
                                        const next = screen.redeem.enter(cell.index, text)
                                        text = Qt.binding(() => screen.redeem.boxes[cell.index])
                                        screen.focusBox(next >= 0 ? next : cell.index, deleted)
                                    }
                                    // Reached by a deletion, the cursor stands after the
                                    // box's character; reached otherwise (typing on, a
                                    // click, Tab), the character is selected, so that
                                    // what is typed takes its place.
                                    property bool cursorAfter: false
                                    onActiveFocusChanged: {
                                        if (!activeFocus) return
                                        if (cursorAfter) cursorPosition = length
                                        else selectAll()
                                        cursorAfter = false
                                    }
                                    Keys.onPressed: (event) => {
                                        if (event.key === Qt.Key_Backspace) {
                                            // Backspace deletes the box's character wherever
                                            // its cursor is, or, in an empty box, the one
                                            // before; the cursor then stands after the
                                            // character before, as in one field.
                                            const back = text !== "" ? screen.redeem.enter(cell.index, "")
                                                                     : screen.redeem.eraseBefore(cell.index)
                                            text = Qt.binding(() => screen.redeem.boxes[cell.index])
                                            if (back >= 0) screen.focusBox(back, true)
                                            event.accepted = true
                                        } else if (event.matches(StandardKey.Paste)) {
                                            // A paste takes the place of what the box holds.
                                            selectAll()
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                QiroText {
                    id: errorLine
                    objectName: "iouRedeemError"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    visible: screen.redeem.errorText !== ""
                    text: screen.redeem.errorText
                    textStyle: Theme.bodySmall
                    color: Theme.error
                    onVisibleChanged: if (visible) errorFade.restart()
                    NumberAnimation { id: errorFade; target: errorLine; property: "opacity"; from: 0; to: 1; duration: Motion.scaled(Theme.duration.fade) }
                }

                QiroText {
                    objectName: "iouChooseOne"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    visible: screen.redeem.choices.length > 1
                    text: screen.texts.iouChooseOne
                    textStyle: Theme.bodyMedium
                }
                Repeater {
                    model: screen.redeem.choices
                    QiroListItem {
                        id: choice
                        required property var modelData
                        required property int index
                        objectName: "iouChoice" + index
                        Layout.fillWidth: true
                        tappable: true
                        onTap: screen.redeem.choose(modelData.iouId)
                        RowLayout {
                            width: parent.width
                            spacing: Theme.space.sm
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.space.xs
                                QiroText {
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    text: choice.modelData.customerName
                                    textStyle: Theme.bodyLarge
                                }
                                QiroText {
                                    Layout.fillWidth: true
                                    text: choice.modelData.issuedText
                                    textStyle: Theme.bodySmall
                                    color: Theme.grey
                                }
                            }
                            QiroText {
                                text: choice.modelData.amountText
                                textStyle: Theme.heading4
                                color: Theme.accent
                            }
                        }
                    }
                }

                QiroCard {
                    objectName: "iouFoundCard"
                    Layout.fillWidth: true
                    visible: screen.redeem.found
                    accentColor: screen.redeem.settled ? Theme.success : Theme.error
                    ColumnLayout {
                        width: parent.width
                        spacing: Theme.space.sm
                        QiroIcon {
                            objectName: "iouSettledCheck"
                            Layout.alignment: Qt.AlignHCenter
                            visible: screen.redeem.settled
                            glyph: ChangeIouIcons.checkCircle
                            size: ChangeIouTheme.settledCheck
                            color: Theme.success
                            scale: screen.redeem.settled ? 1 : 0
                            Behavior on scale { NumberAnimation { duration: Motion.scaled(ChangeIouTheme.closeScaleMs); easing.type: Easing.OutBack } }
                        }
                        QiroText {
                            objectName: "iouFoundName"
                            Layout.alignment: Qt.AlignHCenter
                            text: screen.redeem.customerName
                            textStyle: Theme.heading3
                        }
                        QiroText {
                            objectName: "iouFoundAmount"
                            Layout.alignment: Qt.AlignHCenter
                            text: screen.redeem.amountText
                            textStyle: Theme.mono(ChangeIouTheme.redeemAmountSize,
                                                  screen.redeem.settled ? Theme.success : Theme.accent)
                        }
                        QiroText {
                            objectName: "iouFoundIssued"
                            Layout.alignment: Qt.AlignHCenter
                            text: screen.redeem.issuedText
                            textStyle: Theme.bodySmall
                            color: Theme.grey
                        }
                    }
                }
            }
        }

        QiroText {
            objectName: "iouSettleBlocked"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space.lg
            Layout.rightMargin: Theme.space.lg
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: text !== ""
            text: screen.redeem.settleBlockedText
            textStyle: Theme.bodySmall
            color: screen.redeem.canSettle ? Theme.grey : Theme.error
        }
        QiroButton {
            objectName: "iouRedeemButton"
            Layout.fillWidth: true
            Layout.margins: Theme.space.lg
            label: screen.redeem.settled ? screen.texts.iouSettledButton
                 : screen.redeem.found ? screen.texts.iouMarkSettled : screen.texts.iouFind
            icon: screen.redeem.settled ? ChangeIouIcons.check : ""
            color: screen.redeem.settled ? ChangeIouTheme.settledFill
                 : screen.redeem.found ? Theme.success : Theme.accent
            isLoading: screen.redeem.loading
            enabled: screen.redeem.settled ? false
                   : screen.redeem.found ? screen.redeem.settleEnabled
                   : screen.redeem.canFind
            // Unavailable, it reads so (the settled button keeps its own look).
            dimmed: !enabled && !screen.redeem.settled && !screen.redeem.loading
            onPressed: screen.redeem.found ? screen.redeem.settle() : screen.redeem.lookup()
        }
    }
}
