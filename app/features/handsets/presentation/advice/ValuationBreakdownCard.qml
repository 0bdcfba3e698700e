import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Handsets

// One valuation: the caption, the amount counting up from 0, the figure it
// started from struck through, how it was worked out (one row per factor)
// and the confidence. `valuation` is the map form of a valuation.
Rectangle {
    id: card
    objectName: "valuationBreakdownCard"

    required property var valuation
    required property string title
    property color accentColor: Theme.accent
    property var texts: AppTexts.current

    readonly property color confidenceColor: breakdown.confidenceLevel === "good" ? Theme.success
                                           : breakdown.confidenceLevel === "fair" ? Theme.warning : Theme.error

    ValuationBreakdown {
        id: breakdown
        valuation: card.valuation
        french: LocaleCubit.french
    }

    implicitHeight: body.implicitHeight + 2 * Theme.space.md
    radius: Theme.radius.tile
    border.width: Theme.size.hairline
    border.color: accentColor
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop {
            position: 0
            color: Theme.alpha(card.accentColor, Theme.dark ? Theme.stockAdvice.tintAlphaDark : Theme.stockAdvice.tintAlpha)
        }
        GradientStop { position: 1; color: Theme.alpha(card.accentColor, 0) }
    }

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: Theme.space.md
        spacing: Theme.space.xs

        QiroText {
            objectName: "valuationTitle"
            text: card.title
            textStyle: Theme.capitals(Theme.caption, { weight: Font.Bold })
            color: Theme.grey
        }
        QiroText {
            id: amountText
            objectName: "valuationAmount"
            property real shown: 0
            text: breakdown.amountText(shown)
            textStyle: Theme.stockAdvice.amount
            color: card.accentColor
            Component.onCompleted: shown = Qt.binding(function() { return breakdown.amount })
            Behavior on shown {
                NumberAnimation { duration: Motion.scaled(Theme.stockAdvice.countUp); easing.type: Easing.OutCubic }
            }
        }
        Text {
            objectName: "valuationBase"
            visible: breakdown.showsBase
            text: breakdown.baseText
            textFormat: Text.PlainText
            font.family: Theme.caption.font.family
            font.pixelSize: Theme.caption.font.pixelSize
            font.strikeout: true
            color: Theme.grey
        }
        QiroText {
            objectName: "valuationHow"
            visible: breakdown.factors.length > 0
            Layout.topMargin: Theme.space.xs
            text: card.texts.adviceValuationHow
            textStyle: Theme.caption
            color: Theme.grey
        }
        ColumnLayout {
            visible: breakdown.factors.length > 0
            Layout.fillWidth: true
            spacing: Theme.stockAdvice.factorGap
            Repeater {
                model: breakdown.factors
                delegate: RowLayout {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "factorRow_" + index
                    Layout.fillWidth: true
                    spacing: Theme.space.sm
                    property real enter: 0
                    opacity: enter
                    transform: Translate { x: (1 - row.enter) * Theme.stockAdvice.factorSlide }
                    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.stockAdvice.factorSlideIn); easing.type: Easing.OutCubic }
                    readonly property color tone: modelData.negative ? Theme.error : Theme.success
                    Rectangle {
                        objectName: "factorDot"
                        implicitWidth: Theme.stockAdvice.factorDot
                        implicitHeight: Theme.stockAdvice.factorDot
                        radius: width / 2
                        color: row.tone
                    }
                    QiroText {
                        objectName: "factorLabel"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: row.modelData.label
                        textStyle: Theme.caption
                    }
                    QiroText {
                        objectName: "factorPercent"
                        visible: row.modelData.percent !== ""
                        text: row.modelData.percent
                        textStyle: Theme.stockAdvice.percent
                        color: row.tone
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.xs
            spacing: Theme.space.xs
            QiroIcon {
                glyph: "\uf092"   // insights
                variant: "rounded"
                size: Theme.stockAdvice.confidenceIcon
                color: card.confidenceColor
            }
            QiroText {
                objectName: "valuationConfidence"
                text: card.texts.adviceValuationConfidence + ": "
                      + (breakdown.confidenceLevel === "good" ? card.texts.adviceValuationGood
                         : breakdown.confidenceLevel === "fair" ? card.texts.adviceValuationFair
                         : card.texts.adviceValuationLow)
                textStyle: Theme.restyle(Theme.caption, { weight: Font.DemiBold })
                color: card.confidenceColor
            }
            QiroText {
                objectName: "valuationSales"
                visible: breakdown.comparableSales > 0
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                text: card.texts.adviceValuationBasedOn + breakdown.comparableSales + card.texts.adviceValuationSales
                textStyle: Theme.caption
                color: Theme.grey
            }
        }
    }
}
