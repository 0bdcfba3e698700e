import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One model in stock: name, price or price range, units available and
// "Several conditions"; tapping the header opens its variants, each unit
// with a condition dot, phrase and price. "Send on WhatsApp" answers for the
// whole model, a variant's share icon for that variant.
Item {
    id: card
    objectName: "modelCard_" + model.name

    required property var model
    required property var texts
    property bool expanded: false

    signal answerModel()
    signal answerVariant(string key)

    function severityColor(severity) {
        return severity === 0 ? Theme.success : severity === 1 ? Theme.warning : Theme.error
    }

    implicitHeight: body.implicitHeight + 2 * Theme.space.md
    clip: true
    Behavior on implicitHeight { NumberAnimation { duration: Motion.scaled(Theme.stockAdvice.expand); easing.type: Easing.OutCubic } }

    property real enter: 0
    opacity: enter
    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.stockAdvice.cardFade); easing.type: Easing.OutCubic }

    Rectangle {
        width: card.width
        height: card.implicitHeight
        radius: Theme.card.radius
        color: Theme.card.color
        border.width: Theme.card.borderWidth
        border.color: Theme.card.border
        transform: Translate { y: (1 - card.enter) * Theme.entranceLift }

        ColumnLayout {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space.md
            spacing: Theme.stockAdvice.variantGap

            QiroPressable {
                objectName: "modelHeader"
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight
                haptic: true
                onTapped: card.expanded = !card.expanded
                RowLayout {
                    id: header
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: Theme.space.sm
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.space.xxs
                        QiroText {
                            objectName: "modelName"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: card.model.name
                            textStyle: Theme.heading4
                        }
                        RowLayout {
                            spacing: Theme.space.sm
                            QiroText {
                                objectName: "modelPrice"
                                text: card.model.priceText
                                textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                                color: Theme.accent
                            }
                            QiroText {
                                objectName: "modelCount"
                                text: card.model.totalUnits === 1 ? card.texts.adviceOneAvailable
                                      : card.model.totalUnits + card.texts.adviceManyAvailable
                                textStyle: Theme.bodySmall
                                color: Theme.grey
                            }
                        }
                        QiroTag {
                            objectName: "severalConditions"
                            visible: card.model.severalConditions
                            label: card.texts.adviceStockSeveralConditions
                            color: Theme.warning
                        }
                    }
                    QiroIcon {
                        glyph: "\ue5cf"   // expand_more
                        variant: "rounded"
                        size: Theme.size.icon
                        color: Theme.grey
                        rotation: card.expanded ? 180 : 0
                        Behavior on rotation { NumberAnimation { duration: Motion.scaled(Theme.stockAdvice.chevronTurn) } }
                    }
                }
            }

            Repeater {
                model: card.expanded ? card.model.variants : []
                delegate: ColumnLayout {
                    id: block
                    required property var modelData
                    objectName: "variantBlock_" + modelData.key
                    Layout.fillWidth: true
                    spacing: Theme.space.xs
                    RowLayout {
                        Layout.fillWidth: true
                        QiroText {
                            Layout.fillWidth: true
                            text: block.modelData.label
                            textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                        }
                        QiroPressable {
                            objectName: "shareVariant"
                            implicitWidth: Theme.size.icon
                            implicitHeight: Theme.size.icon
                            haptic: true
                            onTapped: card.answerVariant(block.modelData.key)
                            QiroIcon { anchors.centerIn: parent; glyph: "\ue80d"; variant: "rounded"; size: Theme.size.smallIcon; color: Theme.stockAdvice.whatsApp } // share
                        }
                    }
                    Repeater {
                        model: block.modelData.options
                        delegate: RowLayout {
                            id: line
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: Theme.space.sm
                            Rectangle {
                                implicitWidth: Theme.stockAdvice.conditionDot
                                implicitHeight: Theme.stockAdvice.conditionDot
                                radius: width / 2
                                color: card.severityColor(line.modelData.severity)
                            }
                            QiroText {
                                objectName: "optionCondition"
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                text: line.modelData.condition
                                textStyle: Theme.bodySmall
                            }
                            QiroText {
                                text: line.modelData.priceText
                                textStyle: Theme.restyle(Theme.bodySmall, { weight: Font.Bold })
                            }
                        }
                    }
                }
            }

            QiroButton {
                objectName: "sendOnWhatsApp"
                Layout.fillWidth: true
                label: card.texts.adviceStockSend
                icon: "\ue0b7"   // chat
                isOutlined: true
                color: Theme.stockAdvice.whatsApp
                onPressed: card.answerModel()
            }
        }
    }
}
