import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Window
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Ai

// "AI Advisor" (route /ai-advisor): the active store's conversation with the
// backend's advisor, or five suggestions while it is empty; the input bar
// at the bottom. Every rule is the state's.
Rectangle {
    id: screen
    objectName: "aiAdvisorScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    readonly property alias advisorState: advisor
    readonly property real bubbleMax: AdvisorTheme.bubbleShare * (Window.width > 0 ? Window.width : width)

    function submit(question) {
        if (!advisor.send(question)) return
        Haptics.light()
        input.text = ""
    }

    AiAdvisorState {
        id: advisor
        objectName: "aiAdvisorState"
        french: LocaleCubit.french
        dark: Theme.dark
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : Theme.success)
        onScrollToEnd: scroller.restart()
    }

    // After the next frame: to the end of the chat in 220 ms, easing out.
    Timer {
        id: scroller
        interval: 0
        onTriggered: {
            if (!chat.visible) return
            const end = Math.max(0, chat.contentHeight - chat.height + chat.originY)
            scrollAnimation.to = end
            scrollAnimation.restart()
        }
    }
    NumberAnimation {
        id: scrollAnimation
        target: chat
        property: "contentY"
        duration: Motion.scaled(AdvisorTheme.scrollMs)
        easing.type: Easing.OutCubic
    }

    RowLayout {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.pos.appBarHeight
        anchors.leftMargin: Theme.space.sm
        anchors.rightMargin: Theme.space.sm
        spacing: Theme.space.sm
        QiroBackButton {
            objectName: "aiBack"
            canGoBack: Router.canPopPage()
            visible: canGoBack
            onPressed: Router.popPage()
        }
        Rectangle {
            width: AdvisorTheme.titleMark
            height: width
            radius: AdvisorTheme.titleMarkRadius
            color: Theme.accent
            QiroIcon { anchors.centerIn: parent; glyph: AiIcons.sparkle; size: Theme.size.tinyIcon; color: Theme.white }
        }
        QiroText {
            objectName: "aiTitle"
            Layout.fillWidth: true
            text: screen.texts.aiTitle
            textStyle: Theme.heading3
        }
        QiroPressable {
            objectName: "aiClear"
            visible: advisor.count > 0
            implicitWidth: Theme.size.panelIcon
            implicitHeight: Theme.size.panelIcon
            haptic: true
            onTapped: advisor.clear()
            QiroIcon { anchors.centerIn: parent; glyph: AiIcons.bin; size: Theme.size.icon; color: Theme.textColor }
            Basic.ToolTip.visible: clearHover.hovered
            Basic.ToolTip.text: screen.texts.aiClearChat
            HoverHandler { id: clearHover }
        }
    }

    // Suggestions while the conversation is empty.
    Flickable {
        id: suggestions
        objectName: "aiSuggestions"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: inputBar.top }
        visible: advisor.count === 0
        contentHeight: Math.max(height, intro.implicitHeight + 2 * Theme.space.lg)
        clip: true
        ColumnLayout {
            id: intro
            width: Math.min(suggestions.width - 2 * AdvisorTheme.pageSide, Theme.size.content)
            x: (suggestions.width - width) / 2
            y: Math.max(Theme.space.lg, (suggestions.height - implicitHeight) / 2)
            spacing: Theme.space.md
            QiroIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: AiIcons.sparkle
                size: AdvisorTheme.heroIcon
                color: Theme.accent
            }
            QiroText {
                objectName: "aiEmptyPrompt"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.aiEmptyPrompt
                textStyle: Theme.bodyLarge
            }
            Flow {
                id: chips
                Layout.fillWidth: true
                Layout.preferredHeight: childrenRect.height
                spacing: Theme.space.sm
                // How far the row of chips at `rowY` moves right to be centred.
                function rowShift(rowY) {
                    let end = 0
                    for (let i = 0; i < chipRepeater.count; ++i) {
                        const item = chipRepeater.itemAt(i)
                        if (item && item.y === rowY) end = Math.max(end, item.x + item.width)
                    }
                    return Math.max(0, (width - end) / 2)
                }
                Repeater {
                    id: chipRepeater
                    model: [screen.texts.aiSuggestion1, screen.texts.aiSuggestion2, screen.texts.aiSuggestion3,
                            screen.texts.aiSuggestion4, screen.texts.aiSuggestion5]
                    delegate: QiroPressable {
                        id: chip
                        required property string modelData
                        required property int index
                        objectName: "aiSuggestion" + index
                        // Each row of chips is centred.
                        transform: Translate { x: chips.rowShift(chip.y) }
                        implicitWidth: chipText.implicitWidth + 2 * Theme.chip.paddingH
                        implicitHeight: chipText.implicitHeight + 2 * Theme.chip.paddingV
                        onTapped: screen.submit(chip.modelData)
                        Rectangle {
                            anchors.fill: parent
                            radius: Theme.chip.radius
                            color: Theme.alpha(Theme.accent, AdvisorTheme.chipTintAlpha)
                            border.width: Theme.size.hairline
                            border.color: Theme.alpha(Theme.accent, Theme.card.accentBorderAlpha)
                        }
                        QiroText {
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData
                            textStyle: Theme.chip.text
                            color: Theme.accent
                        }
                    }
                }
            }
        }
    }

    ListView {
        id: chat
        objectName: "aiChat"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: inputBar.top }
        anchors.leftMargin: AdvisorTheme.pageSide
        anchors.rightMargin: AdvisorTheme.pageSide
        visible: advisor.count > 0
        clip: true
        spacing: AdvisorTheme.messageGap
        model: advisor.messages
        header: Item { width: chat.width; height: AdvisorTheme.messageGap }
        delegate: AdvisorBubble {
            required property int index
            objectName: "aiMessage" + index
            width: chat.width
            maxWidth: Math.min(screen.bubbleMax, chat.width)
        }
        footer: Item {
            width: chat.width
            height: typingShimmer.visible ? typingShimmer.implicitHeight + 2 * AdvisorTheme.messageGap : AdvisorTheme.messageGap
            AiTypingShimmer {
                id: typingShimmer
                objectName: "aiTyping"
                y: AdvisorTheme.messageGap
                visible: advisor.typing
            }
        }
    }

    // The input bar.
    Rectangle {
        id: inputBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: barRow.implicitHeight + 2 * Theme.space.sm
        color: Theme.surface
        Rectangle { width: parent.width; height: Theme.size.hairline; color: Theme.line }

        RowLayout {
            id: barRow
            anchors.fill: parent
            anchors.margins: Theme.space.sm
            anchors.leftMargin: AdvisorTheme.pageSide
            spacing: Theme.space.sm

            Flickable {
                id: inputFlick
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(input.implicitHeight, input.lineHeight * AdvisorTheme.inputMaxLines)
                contentHeight: input.implicitHeight
                clip: true
                TextEdit {
                    id: input
                    objectName: "aiInput"
                    readonly property real lineHeight: Theme.bodyMedium.font.pixelSize * Theme.bodyMedium.lineHeight
                    width: inputFlick.width
                    enabled: !advisor.sending
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font: Theme.bodyMedium.font
                    color: Theme.textColor
                    selectByMouse: true
                    Keys.onReturnPressed: (event) => {
                        if (event.modifiers & Qt.ShiftModifier) { event.accepted = false; return }
                        screen.submit(input.text)
                    }
                    Keys.onEnterPressed: screen.submit(input.text)
                    QiroText {
                        visible: input.text.length === 0
                        text: screen.texts.aiInputHint
                        textStyle: Theme.input.hintStyle
                    }
                }
                FieldEditing { target: input; multiLine: true }
            }
            QiroPressable {
                objectName: "aiSend"
                implicitWidth: AdvisorTheme.sendButton
                implicitHeight: AdvisorTheme.sendButton
                tapEnabled: !advisor.sending
                opacity: advisor.sending ? AdvisorTheme.disabledOpacity : 1
                onTapped: screen.submit(input.text)
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Theme.accent
                }
                QiroIcon { anchors.centerIn: parent; glyph: AiIcons.send; size: Theme.size.smallIcon; color: Theme.white }
            }
        }
    }
}
