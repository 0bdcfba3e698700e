import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One message of the chat, at most `maxWidth` wide. The user's question
// sits right on the accent colour in white plain text; an answer sits left
// on grey, its blocks (paragraphs, headings, block quotes) drawn from the
// state's rich text, which holds no image and no link: nothing is loaded
// and nothing can be opened from it.
Item {
    id: bubble

    required property string text
    required property bool isUser
    required property var blocks
    required property real maxWidth

    readonly property real innerMax: maxWidth - 2 * AdvisorTheme.bubblePadding

    implicitHeight: box.height

    Rectangle {
        id: box
        anchors.right: bubble.isUser ? parent.right : undefined
        anchors.left: bubble.isUser ? undefined : parent.left
        width: Math.min(bubble.maxWidth, content.implicitWidth + 2 * AdvisorTheme.bubblePadding)
        height: content.implicitHeight + 2 * AdvisorTheme.bubblePadding
        radius: AdvisorTheme.bubbleRadius
        color: bubble.isUser ? Theme.accent : (Theme.dark ? AdvisorTheme.advisorDark : AdvisorTheme.advisorLight)

        Column {
            id: content
            x: AdvisorTheme.bubblePadding
            y: AdvisorTheme.bubblePadding
            spacing: AdvisorTheme.blockGap
            width: Math.min(bubble.innerMax, implicitWidth)

            Text {
                visible: bubble.isUser
                width: Math.min(bubble.innerMax, implicitWidth)
                text: bubble.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.white
                font: Theme.bodyMedium.font
            }

            Repeater {
                model: bubble.isUser ? [] : bubble.blocks
                delegate: Item {
                    id: block
                    required property var modelData
                    readonly property bool quote: modelData.kind === "quote"
                    readonly property real indent: quote ? AdvisorTheme.quoteBar + AdvisorTheme.quoteIndent : 0
                    implicitWidth: line.implicitWidth + indent
                    implicitHeight: line.implicitHeight
                    width: Math.min(bubble.innerMax, implicitWidth)
                    height: line.height

                    Rectangle {
                        visible: block.quote
                        width: AdvisorTheme.quoteBar
                        height: parent.height
                        radius: width / 2
                        color: Theme.accent
                    }
                    Text {
                        id: line
                        objectName: "advisorBlock"
                        x: block.indent
                        width: Math.min(bubble.innerMax - block.indent, implicitWidth)
                        // Rich text built by the state from escaped text:
                        // bold, italic, monospaced spans and line breaks only.
                        textFormat: Text.RichText
                        text: block.modelData.html
                        wrapMode: Text.Wrap
                        color: block.quote ? Theme.grey : Theme.textColor
                        font: block.modelData.kind === "heading"
                              ? (block.modelData.level <= 2 ? Theme.heading4.font
                                                            : Theme.restyle(Theme.bodyLarge, { weight: Font.Bold }).font)
                              : Theme.bodyMedium.font
                    }
                }
            }
        }
    }
}
