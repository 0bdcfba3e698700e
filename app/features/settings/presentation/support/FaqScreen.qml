import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// "Help & FAQ": five question cards in the user's language; a tap opens a
// card's answer in small grey text and a second tap folds it. Any number of
// cards may be open at once.
Rectangle {
    id: screen
    objectName: "faqScreen"
    property var texts: AppTexts.current
    readonly property var entries: [
        { question: texts.supportFaqQuestion1, answer: texts.supportFaqAnswer1 },
        { question: texts.supportFaqQuestion2, answer: texts.supportFaqAnswer2 },
        { question: texts.supportFaqQuestion3, answer: texts.supportFaqAnswer3 },
        { question: texts.supportFaqQuestion4, answer: texts.supportFaqAnswer4 },
        { question: texts.supportFaqQuestion5, answer: texts.supportFaqAnswer5 }
    ]
    color: Theme.scaffold

    SettingsPageBar { id: bar; title: screen.texts.supportFaqTitle }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        Column {
            id: column
            x: RouterViews.contentInset(scroller.width, SupportTheme.faqMaxWidth)
            width: scroller.width - 2 * x
            topPadding: Theme.space.md
            bottomPadding: Theme.space.xl
            spacing: SupportTheme.cardGap

            Repeater {
                model: screen.entries
                delegate: QiroPressable {
                    id: card
                    required property var modelData
                    required property int index
                    property bool open: false
                    objectName: "faqCard_" + index
                    width: column.width
                    height: inner.implicitHeight + 2 * SupportTheme.cardPadding
                    pressedScale: 1
                    onTapped: card.open = !card.open

                    Rectangle {
                        anchors.fill: parent
                        radius: SupportTheme.cardRadius
                        color: Theme.settings.rowFill
                        border.width: SupportTheme.cardBorder
                        border.color: Theme.settings.rowBorderColor
                    }
                    Column {
                        id: inner
                        x: SupportTheme.cardPadding
                        y: SupportTheme.cardPadding
                        width: card.width - 2 * SupportTheme.cardPadding
                        spacing: Theme.space.sm
                        Item {
                            width: parent.width
                            height: Math.max(question.implicitHeight, arrow.height)
                            QiroText {
                                id: question
                                objectName: "faqQuestion"
                                anchors.left: parent.left
                                anchors.right: arrow.left
                                anchors.rightMargin: Theme.space.sm
                                anchors.verticalCenter: parent.verticalCenter
                                wrapMode: Text.WordWrap
                                text: card.modelData.question
                                textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                            }
                            QiroIcon {
                                id: arrow
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: card.open ? SupportIcons.expandLess : SupportIcons.expandMore
                                size: Theme.size.icon
                                color: Theme.grey
                            }
                        }
                        QiroText {
                            objectName: "faqAnswer"
                            width: parent.width
                            visible: card.open
                            wrapMode: Text.WordWrap
                            text: card.modelData.answer
                            textStyle: Theme.bodySmall
                            color: Theme.grey
                        }
                    }
                }
            }
        }
    }
}
