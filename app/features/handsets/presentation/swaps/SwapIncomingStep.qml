import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Handsets

// Step 0 of the swap: the IMEI with its scan and check, its problem, the
// manual-check box, the verdict, the model, the resale price, the condition
// and the valuation.
Flickable {
    id: step
    objectName: "swapIncomingStep"

    required property var swapState
    required property var texts

    clip: true
    contentWidth: width
    contentHeight: body.implicitHeight + Theme.space.lg
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: body
        width: step.width
        spacing: Theme.space.smd

        QiroText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: step.texts.swapIntro
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
        SwapSectionLabel { label: step.texts.swapImeiLabel }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space.sm
            SwapImeiField {
                objectName: "imeiField"
                Layout.fillWidth: true
                form: step.swapState
                icon: DeviceStyle.glyphs.scan
                hint: step.texts.swapImeiHint
                textStyle: Theme.swap.imeiText
            }
            QiroButton {
                objectName: "scanButton"
                Layout.preferredHeight: Theme.swap.imeiButton
                label: step.texts.swapScan
                icon: DeviceStyle.glyphs.scan
                isOutlined: true
                onPressed: step.swapState.scanImei()
            }
            QiroButton {
                objectName: "checkButton"
                Layout.preferredHeight: Theme.swap.imeiButton
                label: step.texts.swapCheck
                icon: "\ue8b6"   // search
                isLoading: step.swapState.checkRunning
                enabled: !step.swapState.checkRunning
                onPressed: step.swapState.checkDevice()
            }
        }
        RowLayout {
            objectName: "imeiProblem"
            visible: step.swapState.imeiProblem.length > 0
            Layout.fillWidth: true
            spacing: Theme.space.xs
            QiroIcon { glyph: "\ue000"; variant: "rounded"; size: Theme.size.tinyIcon; color: Theme.error }  // error
            QiroText {
                objectName: "imeiProblemText"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: step.swapState.imeiProblem
                textStyle: Theme.bodySmall
                color: Theme.error
            }
        }
        Rectangle {
            objectName: "manualCheckBox"
            visible: step.swapState.manualCheckOffered
            Layout.fillWidth: true
            implicitHeight: manual.implicitHeight + 2 * Theme.space.smd
            radius: Theme.swap.boxRadius
            color: Theme.alpha(Theme.warning, Theme.swap.tintAlpha)
            border.width: Theme.size.hairline
            border.color: Theme.alpha(Theme.warning, Theme.swap.borderAlpha)
            ColumnLayout {
                id: manual
                anchors.fill: parent
                anchors.margins: Theme.space.smd
                spacing: Theme.space.xs
                QiroText { text: step.texts.swapCustomsNotVerified; textStyle: Theme.label; color: Theme.warning }
                QiroPressable {
                    objectName: "copyImeiButton"
                    implicitWidth: copyRow.implicitWidth
                    implicitHeight: copyRow.implicitHeight
                    onTapped: step.swapState.copyImeiForManualCheck()
                    RowLayout {
                        id: copyRow
                        spacing: Theme.space.xs
                        QiroText { text: step.texts.swapCheckManually; textStyle: Theme.label; color: Theme.accent }
                        QiroIcon { glyph: "\ue14d"; variant: "rounded"; size: Theme.size.tinyIcon; color: Theme.accent }  // content_copy
                    }
                }
            }
        }
        Loader {
            objectName: "verdictSlot"
            Layout.fillWidth: true
            active: step.swapState.verdictShown
            visible: active
            sourceComponent: SwapVerdictCard {
                verdict: step.swapState.verdict
                model: step.swapState.verdictModel
                blockedTitle: step.texts.swapVerdictKnown
            }
        }
        SwapSectionLabel { label: step.texts.swapModelLabel }
        QiroTextField {
            objectName: "modelField"
            Layout.fillWidth: true
            icon: "\ue32c"   // smartphone
            hint: step.texts.swapModelHint
            capitalization: QiroTextField.Words
            text: step.swapState.model
            onTextEdited: t => step.swapState.model = t
        }
        QiroText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: step.texts.swapModelHelp
            textStyle: Theme.caption
            color: Theme.grey
        }
        SwapSectionLabel { label: step.texts.swapResaleLabel }
        QiroTextField {
            objectName: "resaleField"
            Layout.fillWidth: true
            icon: "\uf05b"   // sell
            inputMethodHints: Qt.ImhDigitsOnly
            text: step.swapState.resale
            onTextEdited: t => step.swapState.resale = t
            suffix: QiroText { text: step.texts.swapFcfa; textStyle: Theme.label; color: Theme.grey }
        }
            QiroText {
                objectName: "resaleError"
                Layout.fillWidth: true
                visible: step.swapState.resaleError !== ""
                wrapMode: Text.WordWrap
                text: step.swapState.resaleError
                textStyle: Theme.bodySmall
                color: Theme.error
            }
        SwapSectionLabel { visible: step.swapState.intake !== null; label: step.texts.swapConditionLabel }
        SwapConditionInputs {
            visible: step.swapState.intake !== null
            Layout.fillWidth: true
            fields: step.swapState.conditionFields
            controller: step.swapState.intake
            french: LocaleCubit.french
        }
        Loader {
            objectName: "valuationSlot"
            Layout.fillWidth: true
            active: step.swapState.hasValuation
            visible: active
            sourceComponent: ValuationBreakdownCard {
                valuation: step.swapState.valuation
                title: step.texts.swapYouOffer
                accentColor: Theme.accent
            }
        }
    }
}
