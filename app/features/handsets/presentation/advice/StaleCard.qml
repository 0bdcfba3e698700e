import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One stale handset: its title, how long it has sat, the current price
// struck through, the suggested price and the difference, and the two
// actions. Amber below 120 days on the shelf, red from 120 on.
Item {
    id: card
    objectName: "staleCard_" + item.unitId

    required property var item
    required property var texts
    readonly property color tone: item.late ? Theme.error : Theme.warning

    signal keep()
    signal drop()

    implicitHeight: body.implicitHeight + 2 * Theme.space.md
    property real enter: 0
    opacity: enter
    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.stockAdvice.cardFade); easing.type: Easing.OutCubic }

    Rectangle {
        width: card.width
        height: card.implicitHeight
        radius: Theme.card.radius
        color: Theme.card.color
        border.width: Theme.card.borderWidth
        border.color: Theme.alpha(card.tone, Theme.stockAdvice.borderAlpha)
        transform: Translate { y: (1 - card.enter) * Theme.entranceLift }

        ColumnLayout {
            id: body
            anchors.fill: parent
            anchors.margins: Theme.space.md
            spacing: Theme.space.sm

            QiroText {
                objectName: "staleTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: card.item.title
                textStyle: Theme.heading4
            }
            RowLayout {
                spacing: Theme.space.xs
                QiroIcon { glyph: "\ue8b5"; variant: "rounded"; size: Theme.size.tinyIcon; color: card.tone } // schedule
                QiroText {
                    objectName: "staleAge"
                    text: card.item.days + card.texts.adviceStaleDays
                    textStyle: Theme.bodySmall
                    color: card.tone
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: band.implicitHeight + 2 * Theme.space.sm
                radius: Theme.radius.box
                color: Theme.alpha(card.tone, Theme.stockAdvice.tintAlpha)
                RowLayout {
                    id: band
                    anchors.fill: parent
                    anchors.margins: Theme.space.sm
                    spacing: Theme.space.sm
                    Text {
                        objectName: "staleCurrent"
                        text: card.item.currentText
                        textFormat: Text.PlainText
                        font.family: Theme.bodySmall.font.family
                        font.pixelSize: Theme.bodySmall.font.pixelSize
                        font.strikeout: true
                        color: Theme.grey
                    }
                    QiroIcon { glyph: "\ue5c8"; variant: "rounded"; size: Theme.size.tinyIcon; color: Theme.grey } // arrow_forward
                    QiroText {
                        objectName: "staleSuggested"
                        text: card.item.suggestedText
                        textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                        color: card.tone
                    }
                    Item { Layout.fillWidth: true }
                    QiroText {
                        objectName: "staleDifference"
                        text: "-" + card.item.differenceText
                        textStyle: Theme.label
                        color: card.tone
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.space.sm
                QiroButton {
                    objectName: "keepButton"
                    Layout.preferredWidth: (parent.width - Theme.space.sm) / 3
                    label: card.texts.adviceStaleKeep
                    isOutlined: true
                    onPressed: card.keep()
                }
                QiroButton {
                    objectName: "dropButton"
                    Layout.fillWidth: true
                    label: card.texts.adviceStaleDrop
                    color: card.tone
                    icon: "\ue8e3"   // trending_down
                    onPressed: card.drop()
                }
            }
        }
    }
}
