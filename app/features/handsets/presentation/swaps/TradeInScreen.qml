import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Handsets

// The trade-in screen (route /trade-in) over TradeInState: the IMEI and its
// check, the model, the product it is filed under, the resale price, the
// condition, what the shop pays and its margin, and "Take it in". Without
// the phones template, the no-category state; without the right, a lock
// panel.
Rectangle {
    id: screen
    objectName: "tradeInScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    property alias tradeInState: trade
    // What the view shows: the state, or a stand-in with its properties.
    property var flow: trade

    TradeInState {
        id: trade
        objectName: "tradeInState"
        onSnack: (message, error) => SnackBar.show(screen, message, error ? Theme.error : Theme.success)
    }

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * Theme.space.md, Theme.swap.maxWidth)
        spacing: Theme.space.smd

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "tradeInTitle"
                Layout.fillWidth: true
                text: screen.texts.tradeInTitle
                textStyle: Theme.appBar.title
            }
        }

        // The lock panel.
        ColumnLayout {
            objectName: "lockPanel"
            visible: !screen.flow.allowed
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.space.sm
            Item { Layout.fillHeight: true }
            QiroIcon { Layout.alignment: Qt.AlignHCenter; glyph: "\ue897"; variant: "rounded"; size: Theme.size.heroIcon; color: Theme.grey }
            QiroText { objectName: "lockTitle"; Layout.alignment: Qt.AlignHCenter; text: screen.texts.swapNoPermissionTitle; textStyle: Theme.heading4 }
            QiroText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.swapNoPermissionTradeIn
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            Item { Layout.fillHeight: true }
        }

        QiroLoading {
            objectName: "tradeInLoading"
            visible: screen.flow.allowed && screen.flow.loading
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.space.xxl
            size: Theme.size.loader
        }
        Item { visible: screen.flow.allowed && screen.flow.loading; Layout.fillHeight: true }

        // The no-category state.
        ColumnLayout {
            objectName: "noCategory"
            visible: screen.flow.allowed && !screen.flow.loading && !screen.flow.hasTemplate
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.space.sm
            Item { Layout.fillHeight: true }
            QiroIcon { Layout.alignment: Qt.AlignHCenter; glyph: "\ue574"; variant: "rounded"; size: Theme.size.heroIcon; color: Theme.grey }  // category
            QiroText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.tradeInNoCategoryTitle
                textStyle: Theme.heading4
            }
            QiroText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.tradeInNoCategoryBody
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            QiroButton {
                objectName: "manageCategoriesButton"
                Layout.alignment: Qt.AlignHCenter
                label: screen.texts.tradeInManageCategories
                isOutlined: true
                onPressed: Router.pushTo("/categories")
            }
            Item { Layout.fillHeight: true }
        }

        Flickable {
            id: form
            objectName: "tradeInForm"
            visible: screen.flow.allowed && !screen.flow.loading && screen.flow.hasTemplate
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight + Theme.space.lg
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: body
                width: form.width
                spacing: Theme.space.smd

                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.tradeInIntro
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }
                SwapSectionLabel { label: screen.texts.swapImeiLabel }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.space.sm
                    SwapImeiField {
                        objectName: "imeiField"
                        Layout.fillWidth: true
                        form: screen.flow
                        hint: screen.texts.swapImeiHint
                    }
                    QiroButton {
                        objectName: "checkButton"
                        Layout.preferredHeight: Theme.swap.imeiButton
                        label: screen.texts.swapCheck
                        icon: "\ue8b6"   // search
                        isLoading: screen.flow.checkRunning
                        enabled: !screen.flow.checkRunning
                        onPressed: screen.flow.checkDevice()
                    }
                }
                QiroText {
                    objectName: "imeiProblemText"
                    visible: screen.flow.imeiProblem.length > 0
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.flow.imeiProblem
                    textStyle: Theme.bodySmall
                    color: Theme.error
                }
                Loader {
                    objectName: "verdictSlot"
                    Layout.fillWidth: true
                    active: screen.flow.checkFinished
                    visible: active
                    sourceComponent: SwapVerdictCard {
                        verdict: screen.flow.verdict
                        model: screen.flow.verdictModel
                        blockedTitle: screen.texts.swapReasonIncomingBlocked
                    }
                }

                // The rest of the form; cut for a blocked phone.
                ColumnLayout {
                    objectName: "formRest"
                    visible: !screen.flow.blocked
                    Layout.fillWidth: true
                    spacing: Theme.space.smd

                    SwapSectionLabel { label: screen.texts.tradeInModelLabel }
                    QiroTextField {
                        objectName: "modelField"
                        Layout.fillWidth: true
                        hint: screen.texts.tradeInModelHint
                        capitalization: QiroTextField.Words
                        text: screen.flow.model
                        onTextEdited: t => screen.flow.model = t
                    }
                    SwapSectionLabel { label: screen.texts.tradeInProductLabel }
                    QiroComboBox {
                        id: picker
                        objectName: "productPicker"
                        Layout.fillWidth: true
                        model: screen.flow.products
                        textRole: "name"
                        currentIndex: screen.flow.pickedIndex
                        hint: screen.texts.tradeInProductHint
                        onActivated: index => screen.flow.pickProduct(index)
                    }
                    SwapSectionLabel { label: screen.texts.tradeInResaleLabel }
                    QiroTextField {
                        objectName: "resaleField"
                        Layout.fillWidth: true
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: screen.flow.resale
                        onTextEdited: t => screen.flow.resale = t
                        suffix: QiroText { text: screen.texts.swapFcfa; textStyle: Theme.label; color: Theme.grey }
                    }
                        QiroText {
                            objectName: "resaleError"
                            Layout.fillWidth: true
                            visible: screen.flow.resaleError !== ""
                            wrapMode: Text.WordWrap
                            text: screen.flow.resaleError
                            textStyle: Theme.bodySmall
                            color: Theme.error
                        }
                    SwapSectionLabel { visible: screen.flow.intake !== null; label: screen.texts.swapConditionLabel }
                    SwapConditionInputs {
                        visible: screen.flow.intake !== null
                        Layout.fillWidth: true
                        fields: screen.flow.conditionFields
                        controller: screen.flow.intake
                        french: LocaleCubit.french
                    }
                    SwapSectionLabel { visible: screen.flow.receiptShown; label: screen.texts.tradeInReceiptLabel }
                    QiroTextField {
                        objectName: "receiptField"
                        visible: screen.flow.receiptShown
                        Layout.fillWidth: true
                        hint: screen.texts.tradeInReceiptHint
                        text: screen.flow.receipt
                        onTextEdited: t => screen.flow.receipt = t
                    }
                    Loader {
                        objectName: "valuationSlot"
                        Layout.fillWidth: true
                        active: screen.flow.hasValuation
                        visible: active
                        sourceComponent: ValuationBreakdownCard {
                            valuation: screen.flow.valuation
                            title: screen.texts.tradeInYouPay
                            accentColor: Theme.success
                        }
                    }
                    RowLayout {
                        objectName: "marginRow"
                        visible: screen.flow.hasValuation
                        Layout.fillWidth: true
                        spacing: Theme.space.sm
                        QiroIcon {
                            glyph: screen.flow.marginPositive ? "\ue8e5" : "\ue8e3"   // trending_up, trending_down
                            variant: "rounded"
                            size: Theme.size.smallIcon
                            color: screen.flow.marginPositive ? Theme.success : Theme.error
                        }
                        QiroText { Layout.fillWidth: true; text: screen.texts.tradeInMargin; textStyle: Theme.label }
                        QiroText {
                            objectName: "marginText"
                            text: screen.flow.marginText
                            textStyle: Theme.label
                            color: screen.flow.marginPositive ? Theme.success : Theme.error
                        }
                    }
                }
            }
        }

        QiroButton {
            objectName: "takeInButton"
            visible: form.visible
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.space.md
            label: screen.texts.tradeInCommit
            enabled: screen.flow.canCommit
            isLoading: screen.flow.commitRunning
            onPressed: screen.flow.takeIn()
        }
    }
}
