import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// The chat of one support ticket: the two-line title (the subject, or
// "Support"; under it "Closed" in grey or "Qiro Support"), the loader, then
// the bubbles in the server's order ("Start the conversation…" without any),
// and at the bottom the input bar, or the closed banner for a closed
// ticket. The user's bubbles sit on the right in the accent colour,
// support's on the left in grey. Enter adds a line; the round button sends.
Rectangle {
    id: screen
    objectName: "supportChatScreen"
    // The route's path parameter.
    required property string ticketId
    property var texts: AppTexts.current
    color: Theme.scaffold

    SupportChatState {
        id: chat
        objectName: "supportChatState"
        ticketId: screen.ticketId
        onScrollToEnd: Qt.callLater(screen.scrollToEnd)
        onFailed: (text) => SnackBar.show(screen, text, SupportTheme.failure)
    }

    // To the end of the list as it is once drawn, in 250 ms, easing out.
    function scrollToEnd() {
        if (!list.visible) return
        list.forceLayout()
        const end = Math.max(list.originY - list.topMargin,
                             list.originY + list.contentHeight + list.bottomMargin - list.height)
        scroll.from = list.contentY
        scroll.to = end
        scroll.restart()
    }

    NumberAnimation {
        id: scroll
        target: list
        property: "contentY"
        duration: Motion.scaled(SupportTheme.scrollMs)
        easing.type: Easing.OutCubic
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.size.control
        color: Theme.appBar.background

        QiroBackButton {
            id: back
            anchors.left: parent.left
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            canGoBack: Router.depth > 1
            onPressed: Router.popPage()
        }
        Column {
            anchors.left: back.right
            anchors.leftMargin: Theme.space.smd
            anchors.right: parent.right
            anchors.rightMargin: Theme.space.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: SupportTheme.titleGap
            QiroText {
                objectName: "chatTitle"
                width: parent.width
                text: chat.title
                textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                color: Theme.appBar.foreground
                elide: Text.ElideRight
            }
            QiroText {
                objectName: "chatSubtitle"
                width: parent.width
                text: chat.subtitle
                textStyle: Theme.caption
                color: chat.closed ? Theme.grey : Theme.accent
                elide: Text.ElideRight
            }
        }
    }

    QiroLoading {
        objectName: "chatLoading"
        anchors.centerIn: parent
        visible: chat.loading
        size: Theme.size.loader
    }

    QiroText {
        objectName: "chatEmpty"
        anchors.centerIn: list
        visible: !chat.loading && chat.empty
        text: screen.texts.supportChatEmpty
        textStyle: Theme.bodyMedium
        color: Theme.grey
    }

    ListView {
        id: list
        objectName: "chatMessages"
        anchors.top: bar.bottom
        anchors.bottom: footer.top
        x: RouterViews.contentInset(screen.width)
        width: screen.width - 2 * x
        visible: !chat.loading
        clip: true
        spacing: SupportTheme.bubbleGap
        topMargin: Theme.space.md
        bottomMargin: Theme.space.md
        model: chat.messages
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        delegate: Item {
            id: message
            required property string messageId
            required property bool own
            required property string content
            required property string time
            objectName: "bubble_" + messageId
            width: list.width
            height: bubble.height

            Rectangle {
                id: bubble
                readonly property real maxWidth: screen.width * SupportTheme.bubbleMaxRatio
                readonly property color fill: message.own ? Theme.accent
                                                          : (Theme.dark ? SupportTheme.supportBubbleDark
                                                                        : SupportTheme.supportBubbleLight)
                anchors.right: message.own ? parent.right : undefined
                anchors.left: message.own ? undefined : parent.left
                width: Math.min(maxWidth, Math.max(body.implicitWidth, stamp.implicitWidth) + 2 * SupportTheme.bubblePaddingH)
                height: column.implicitHeight + 2 * SupportTheme.bubblePaddingV
                radius: SupportTheme.bubbleRadius
                color: fill

                // The lower corner on the sender's side is nearly square.
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.right: message.own ? parent.right : undefined
                    anchors.left: message.own ? undefined : parent.left
                    width: SupportTheme.bubbleRadius
                    height: SupportTheme.bubbleRadius
                    radius: SupportTheme.bubbleTailRadius
                    color: bubble.fill
                }

                Column {
                    id: column
                    x: SupportTheme.bubblePaddingH
                    y: SupportTheme.bubblePaddingV
                    width: bubble.width - 2 * SupportTheme.bubblePaddingH
                    spacing: Theme.space.xs
                    QiroText {
                        id: body
                        objectName: "bubbleText"
                        width: Math.min(implicitWidth, bubble.maxWidth - 2 * SupportTheme.bubblePaddingH)
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: message.content
                        textStyle: Theme.style(Theme.fontBody, SupportTheme.bubbleText, Font.Normal,
                                               SupportTheme.bubbleLineHeight)
                        color: message.own ? Theme.white : Theme.textColor
                    }
                    QiroText {
                        id: stamp
                        objectName: "bubbleTime"
                        visible: message.time !== ""
                        anchors.right: message.own ? parent.right : undefined
                        text: message.time
                        textStyle: Theme.style(Theme.fontBody, SupportTheme.bubbleTime, Font.Normal, 1)
                        color: message.own ? Theme.alpha(Theme.white, SupportTheme.timeAlpha) : Theme.grey
                    }
                }
            }
        }
    }

    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: chat.closed ? banner.height : inputBar.height

        Rectangle {
            id: banner
            objectName: "chatClosedBanner"
            visible: chat.closed
            width: parent.width
            height: bannerText.implicitHeight + 2 * Theme.space.md
            color: Theme.raised
            QiroText {
                id: bannerText
                anchors.centerIn: parent
                text: screen.texts.supportChatClosedBanner
                textStyle: Theme.bodySmall
                color: Theme.grey
            }
        }

        Rectangle {
            id: inputBar
            objectName: "chatInputBar"
            visible: !chat.closed
            width: parent.width
            height: Math.max(SupportTheme.sendButton, inputBox.height) + 2 * Theme.space.sm
            color: Theme.appBar.background

            Rectangle {
                id: inputBox
                anchors.left: parent.left
                anchors.leftMargin: RouterViews.contentInset(screen.width)
                anchors.right: sendButton.left
                anchors.rightMargin: Theme.space.sm
                anchors.verticalCenter: parent.verticalCenter
                height: Math.min(input.implicitHeight,
                                 SupportTheme.inputMaxLines * SupportTheme.lineHeight + 2 * Theme.space.smd)
                radius: SupportTheme.inputRadius
                color: Theme.raised

                Flickable {
                    id: inputScroller
                    anchors.fill: parent
                    contentHeight: input.implicitHeight
                    clip: true
                    Basic.TextArea.flickable: Basic.TextArea {
                        id: input
                        objectName: "chatInput"
                        text: chat.draft
                        onTextChanged: chat.draft = text
                        wrapMode: TextEdit.Wrap
                        placeholderText: screen.texts.supportChatHint
                        placeholderTextColor: Theme.input.hintStyle.color
                        font: Theme.bodyMedium.font
                        color: Theme.textColor
                        leftPadding: Theme.space.md
                        rightPadding: Theme.space.md
                        topPadding: Theme.space.smd
                        bottomPadding: Theme.space.smd
                        inputMethodHints: Qt.ImhMultiLine
                        selectByMouse: true
                        background: null
                    }
                    FieldEditing { target: input; multiLine: true }
                }
            }

            QiroPressable {
                id: sendButton
                objectName: "chatSend"
                anchors.right: parent.right
                anchors.rightMargin: RouterViews.contentInset(screen.width)
                anchors.verticalCenter: parent.verticalCenter
                width: SupportTheme.sendButton
                height: SupportTheme.sendButton
                tapEnabled: !chat.sending
                onTapped: chat.send()
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: chat.sending ? Theme.grey : Theme.accent
                }
                QiroIcon {
                    anchors.centerIn: parent
                    visible: !chat.sending
                    glyph: SupportIcons.send
                    size: SupportTheme.sendGlyph
                    color: Theme.white
                }
                Basic.BusyIndicator {
                    anchors.centerIn: parent
                    visible: chat.sending
                    running: chat.sending
                    width: SupportTheme.sendSpinner
                    height: SupportTheme.sendSpinner
                }
            }
        }
    }
}
