import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Handsets

// Step 2 of the swap: the blocked card, the settlement card, the valuation,
// the customer's details, the manual IMEI check answer and the notice.
Flickable {
    id: step
    objectName: "swapSettleStep"

    required property var swapState
    required property var texts

    readonly property color tone: swapState.settlement === "refund" ? Theme.warning
                                : swapState.settlement === "pays" ? Theme.success : Theme.info

    clip: true
    contentWidth: width
    contentHeight: swapState.hasQuote ? body.implicitHeight + Theme.space.lg : height
    boundsBehavior: Flickable.StopAtBounds

    QiroText {
        objectName: "valueFirst"
        anchors.centerIn: parent
        visible: !step.swapState.hasQuote
        text: step.texts.swapValueFirst
        textStyle: Theme.bodyMedium
        color: Theme.grey
    }

    ColumnLayout {
        id: body
        visible: step.swapState.hasQuote
        width: step.width
        spacing: 0

        // The blocked card.
        Rectangle {
            objectName: "blockedCard"
            visible: step.swapState.blocks.length > 0
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.swap.sectionGap
            implicitHeight: blocked.implicitHeight + 2 * Theme.space.md
            radius: Theme.swap.blockedRadius
            color: Theme.alpha(Theme.error, Theme.swap.noticeAlpha)
            border.width: Theme.size.hairline
            border.color: Theme.alpha(Theme.error, Theme.swap.borderAlpha)
            ColumnLayout {
                id: blocked
                anchors.fill: parent
                anchors.margins: Theme.space.md
                spacing: Theme.space.xs
                RowLayout {
                    spacing: Theme.space.sm
                    QiroIcon { glyph: "\ue002"; variant: "rounded"; size: Theme.size.smallIcon; color: Theme.error }  // warning
                    QiroText {
                        text: step.texts.swapCannotGoAhead
                        textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                        color: Theme.error
                    }
                }
                Repeater {
                    model: step.swapState.blocks
                    delegate: QiroText {
                        required property string modelData
                        objectName: "blockReason"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: modelData
                        textStyle: Theme.swap.reasonLine
                        color: Theme.error
                    }
                }
            }
        }

        // The settlement card.
        Rectangle {
            objectName: "settlementCard"
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.swap.sectionGap
            implicitHeight: settle.implicitHeight + 2 * Theme.space.md
            radius: Theme.swap.settlementRadius
            border.width: Theme.size.hairline
            border.color: Theme.alpha(step.tone, Theme.swap.borderAlpha)
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.alpha(step.tone, Theme.dark ? Theme.swap.gradientFromDark : Theme.swap.gradientFrom) }
                GradientStop { position: 1; color: Theme.alpha(step.tone, Theme.dark ? Theme.swap.gradientToDark : Theme.swap.gradientTo) }
            }
            ColumnLayout {
                id: settle
                anchors.fill: parent
                anchors.margins: Theme.space.md
                spacing: Theme.space.sm
                QiroText {
                    objectName: "settlementTitle"
                    text: (step.swapState.settlement === "refund" ? step.texts.swapYouRefund
                           : step.swapState.settlement === "pays" ? step.texts.swapCustomerPays
                           : step.texts.swapEven)
                    textStyle: Theme.swap.sectionLabel
                    color: step.tone
                }
                QiroText {
                    objectName: "settlementAmount"
                    visible: step.swapState.settlement !== "even"
                    property real shown: 0
                    text: step.swapState.amountText(shown)
                    textStyle: Theme.swap.amount
                    color: step.tone
                    Component.onCompleted: shown = Qt.binding(function() { return step.swapState.difference })
                    Behavior on shown {
                        NumberAnimation { duration: Motion.scaled(Theme.swap.countUp); easing.type: Easing.OutCubic }
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: Theme.size.hairline; color: Theme.line }
                RowLayout {
                    Layout.fillWidth: true
                    QiroText { Layout.fillWidth: true; text: step.texts.swapYouOffer; textStyle: Theme.bodySmall; color: Theme.grey }
                    QiroText { objectName: "offerText"; text: step.swapState.offerText; textStyle: Theme.label }
                }
                RowLayout {
                    Layout.fillWidth: true
                    QiroText { Layout.fillWidth: true; text: step.texts.swapStepOutgoing; textStyle: Theme.bodySmall; color: Theme.grey }
                    QiroText { objectName: "outgoingText"; text: step.swapState.outgoingText; textStyle: Theme.label }
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.swap.sectionGap
            active: step.swapState.hasQuote
            sourceComponent: ValuationBreakdownCard {
                valuation: step.swapState.quoteValuation
                title: step.texts.swapYouOffer
                accentColor: Theme.accent
            }
        }

        SwapSectionLabel { Layout.bottomMargin: Theme.space.smd; label: step.texts.swapCustomer }
        QiroTextField {
            objectName: "customerNameField"
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.space.smd
            hint: step.texts.swapCustomerName
            capitalization: QiroTextField.Words
            onTextEdited: t => step.swapState.customerName = t
        }
        QiroTextField {
            objectName: "customerPhoneField"
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.space.smd
            hint: step.texts.swapCustomerPhone
            inputMethodHints: Qt.ImhDialableCharactersOnly
            onTextEdited: t => step.swapState.customerPhone = t
        }
        QiroTextField {
            objectName: "customerCniField"
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.space.xs
            hint: step.texts.swapCustomerCni
            onTextEdited: t => step.swapState.customerCni = t
        }
        QiroText {
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.space.smd
            wrapMode: Text.WordWrap
            text: step.texts.swapCniCaption
            textStyle: Theme.caption
            color: Theme.grey
        }
        QiroTextField {
            objectName: "noteField"
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.space.md
            hint: step.texts.swapNote
            onTextEdited: t => step.swapState.note = t
        }
        QiroText {
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.space.xsm
            wrapMode: Text.WordWrap
            text: step.texts.swapCheckQuestion
            textStyle: Theme.label
        }
        Flow {
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.swap.sectionGap
            spacing: Theme.space.sm
            QiroFilterChip {
                objectName: "checkedOkChip"
                label: step.texts.swapCheckedOk
                selected: step.swapState.checkAnswer === "yes"
                onTap: step.swapState.checkAnswer = selected ? "" : "yes"
            }
            QiroFilterChip {
                objectName: "checkedProblemChip"
                label: step.texts.swapCheckedProblem
                selected: step.swapState.checkAnswer === "no"
                onTap: step.swapState.checkAnswer = selected ? "" : "no"
            }
            QiroFilterChip {
                objectName: "notCheckedChip"
                label: step.texts.swapNotChecked
                selected: step.swapState.checkAnswer === ""
                onTap: step.swapState.checkAnswer = ""
            }
        }
        Rectangle {
            objectName: "commitNotice"
            Layout.fillWidth: true
            implicitHeight: notice.implicitHeight + 2 * Theme.space.md
            radius: Theme.swap.noticeRadius
            color: Theme.alpha(Theme.warning, Theme.swap.noticeAlpha)
            border.width: Theme.size.hairline
            border.color: Theme.alpha(Theme.warning, Theme.swap.noticeBorderAlpha)
            RowLayout {
                id: notice
                anchors.fill: parent
                anchors.margins: Theme.space.md
                spacing: Theme.space.sm
                QiroIcon { Layout.alignment: Qt.AlignTop; glyph: "\ue88e"; variant: "rounded"; size: Theme.size.smallIcon; color: Theme.warning }
                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: step.texts.swapShowCustomer
                    textStyle: Theme.bodySmall
                }
            }
        }
    }
}
