import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Services

// One job from intake to checkout: the header with its status chips and
// "Cancel", the items with their workers, the payments with deposits, the
// totals with the discount, and "Complete & checkout" while the job is open.
// Every rule is the state's; this view asks the questions.
Item {
    id: screen
    objectName: "jobDetailScreen"
    property string jobId: ""
    property var texts: AppTexts.current
    readonly property alias detailState: detail
    property string promptKind: ""
    property string workerItemId: ""

    function snack(message, kind) {
        SnackBar.show(screen, message, kind === "error" ? Theme.error : kind === "success" ? Theme.success
                                     : kind === "warning" ? Theme.warning : undefined)
    }

    JobDetailState {
        id: detail
        objectName: "jobDetailState"
        jobId: screen.jobId
        onNotice: (message, kind) => screen.snack(message, kind)
        onCatalogReady: options => {
            const rows = []
            for (const o of options) rows.push({ name: o.name, subtitle: o.priceText,
                                                  icon: o.kind === "service" ? Icons.engineering : String.fromCodePoint(0xE1A1) })
            catalogSheet.show(screen.texts.jobAddItem, rows)
        }
        onPriceNeeded: title => { screen.promptKind = "price"; amountPrompt.ask(title, "") }
        onQuantityNeeded: (current, isService, maximum, name) => quantitySheet.show(current, isService, maximum, name)
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    ServicesBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: detail.title
    }

    QiroLoading { anchors.centerIn: parent; size: Theme.size.loader; visible: !detail.loaded }

    Flickable {
        id: page
        // Ends above the complete bar: its note never covers the totals.
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: completeBar.visible ? completeBar.top : parent.bottom }
        visible: detail.loaded
        clip: true
        contentHeight: cards.implicitHeight + Theme.space.md
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        ColumnLayout {
            id: cards
            x: Math.max(Theme.space.md, (screen.width - Theme.size.sheetMaxWidth) / 2)
            y: Theme.space.sm
            width: screen.width - 2 * x
            spacing: Theme.space.smd

            // ---- header ----
            QiroCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.space.sm
                    RowLayout {
                        Layout.fillWidth: true
                        QiroText { Layout.fillWidth: true; text: detail.title; textStyle: Theme.heading4; elide: Text.ElideRight }
                        Basic.Button {
                            objectName: "jobCancel"
                            visible: !detail.isClosed
                            enabled: !detail.busy
                            flat: true
                            contentItem: QiroText { text: screen.texts.jobCancel; color: Theme.error; textStyle: Theme.label }
                            background: Item {}
                            onClicked: cancelDialog.ask(screen.texts.jobCancelTitle, detail.cancelMessage())
                        }
                    }
                    QiroText { visible: detail.customerLine !== ""; text: detail.customerLine; textStyle: Theme.bodySmall; color: Theme.grey }
                    Rectangle {
                        objectName: "jobCompletedBanner"
                        visible: detail.isCompleted
                        Layout.fillWidth: true
                        implicitHeight: bannerRow.implicitHeight + 2 * Theme.space.sm
                        radius: Theme.radius.box
                        color: Qt.rgba(Theme.success.r, Theme.success.g, Theme.success.b, 0.12)
                        RowLayout {
                            id: bannerRow
                            anchors.centerIn: parent
                            spacing: Theme.space.sm
                            QiroIcon { glyph: String.fromCodePoint(0xE86C); size: Theme.size.smallIcon; color: Theme.success }
                            QiroText { text: screen.texts.jobsStatusCompleted; color: Theme.success; textStyle: Theme.label }
                        }
                    }
                    Flow {
                        visible: !detail.isCompleted
                        Layout.fillWidth: true
                        spacing: Theme.space.sm
                        Repeater {
                            model: [["open", screen.texts.jobsStatusOpen], ["in_progress", screen.texts.jobsStatusInProgress],
                                    ["ready", screen.texts.jobsStatusReady]]
                            delegate: QiroFilterChip {
                                required property var modelData
                                objectName: "jobStatus_" + modelData[0]
                                label: modelData[1]
                                selected: detail.status === modelData[0]
                                enabled: !detail.busy
                                onTap: detail.setStatus(modelData[0])
                            }
                        }
                    }
                }
            }

            // ---- items ----
            QiroCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.space.sm
                    RowLayout {
                        Layout.fillWidth: true
                        QiroText { Layout.fillWidth: true; text: screen.texts.jobItems; textStyle: Theme.heading4 }
                        Basic.Button {
                            objectName: "jobAddItem"
                            visible: !detail.isClosed
                            enabled: !detail.busy
                            flat: true
                            contentItem: QiroText { text: "+ " + screen.texts.jobAdd; color: Theme.accent; textStyle: Theme.label }
                            background: Item {}
                            onClicked: detail.loadCatalog()
                        }
                    }
                    QiroText { visible: detail.items.length === 0; text: screen.texts.jobNoItems; color: Theme.grey }
                    Repeater {
                        model: detail.items
                        delegate: RowLayout {
                            id: itemRow
                            required property var modelData
                            objectName: "jobItem_" + modelData.name
                            Layout.fillWidth: true
                            spacing: Theme.space.sm
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.space.xxs
                                // A column grows only as far as a child of its own
                                // fills: the name does, so that the total and the
                                // remove button sit at the card's right edge.
                                QiroText { Layout.fillWidth: true; text: itemRow.modelData.name; textStyle: Theme.label; wrapMode: Text.Wrap }
                                QiroText { text: itemRow.modelData.quantityLine; textStyle: Theme.bodySmall; color: Theme.grey }
                                QiroText {
                                    objectName: "jobWorker_" + itemRow.modelData.name
                                    visible: itemRow.modelData.workerText !== ""
                                    text: itemRow.modelData.workerText
                                    textStyle: Theme.bodySmall
                                    color: itemRow.modelData.workerKnown ? Theme.info : Theme.accent
                                    MouseArea {
                                        anchors.fill: parent
                                        enabled: itemRow.modelData.workerTappable && !detail.busy
                                        onClicked: {
                                            const choices = detail.workerChoices(itemRow.modelData.id)
                                            if (choices.length === 0) return
                                            screen.workerItemId = itemRow.modelData.id
                                            const rows = []
                                            for (const w of choices) rows.push({ name: w.name, checked: w.current, id: w.id })
                                            workerSheet.show(screen.texts.jobWhoDidThis, rows)
                                        }
                                    }
                                }
                            }
                            QiroText { text: itemRow.modelData.totalText; textStyle: Theme.restyle(Theme.label, { weight: Font.Bold }) }
                            Basic.ToolButton {
                                objectName: "jobRemove_" + itemRow.modelData.name
                                visible: !detail.isClosed
                                enabled: !detail.busy
                                contentItem: QiroIcon { glyph: String.fromCodePoint(0xE5CD); size: Theme.size.tinyIcon; color: Theme.grey }
                                background: Item {}
                                onClicked: detail.removeItem(itemRow.modelData.id)
                            }
                        }
                    }
                }
            }

            // ---- payments ----
            QiroCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.space.sm
                    RowLayout {
                        Layout.fillWidth: true
                        QiroText { Layout.fillWidth: true; text: screen.texts.jobPayments; textStyle: Theme.heading4 }
                        Basic.Button {
                            objectName: "jobDeposit"
                            visible: detail.canDeposit
                            enabled: !detail.busy
                            flat: true
                            contentItem: QiroText { text: "+ " + screen.texts.jobDeposit; color: Theme.accent; textStyle: Theme.label }
                            background: Item {}
                            onClicked: { screen.promptKind = "deposit"; amountPrompt.ask(screen.texts.jobDepositAmount, detail.depositPrefill()) }
                        }
                    }
                    QiroText { visible: detail.payments.length === 0; text: screen.texts.jobNoPayments; color: Theme.grey }
                    Repeater {
                        model: detail.payments
                        delegate: RowLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            QiroText { Layout.fillWidth: true; text: modelData.amountText + "  ·  " + modelData.method }
                            QiroText { text: modelData.dayText; color: Theme.grey; textStyle: Theme.bodySmall }
                        }
                    }
                }
            }

            // ---- totals ----
            QiroCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.space.xs
                    RowLayout {
                        Layout.fillWidth: true
                        QiroText { Layout.fillWidth: true; text: screen.texts.jobSubtotal }
                        QiroText { objectName: "jobSubtotal"; text: detail.subtotalText }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        QiroText { Layout.fillWidth: true; text: screen.texts.jobDiscount }
                        QiroText { objectName: "jobDiscountText"; text: detail.discountText }
                        Basic.ToolButton {
                            objectName: "jobDiscountEdit"
                            visible: !detail.isClosed
                            enabled: !detail.busy
                            contentItem: QiroIcon { glyph: String.fromCodePoint(0xE3C9); size: Theme.size.tinyIcon; color: Theme.grey }
                            background: Item {}
                            onClicked: { screen.promptKind = "discount"; amountPrompt.ask(screen.texts.jobDiscountAmount, detail.discountPrefill()) }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: Theme.size.hairline; color: Theme.grey; opacity: 0.3 }
                    RowLayout {
                        Layout.fillWidth: true
                        QiroText { Layout.fillWidth: true; text: screen.texts.jobsTotal; textStyle: Theme.restyle(Theme.bodyMedium, { weight: Font.Bold }) }
                        QiroText { objectName: "jobTotal"; text: detail.totalText; textStyle: Theme.restyle(Theme.bodyMedium, { weight: Font.Bold }) }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        QiroText { Layout.fillWidth: true; text: screen.texts.jobsPaid }
                        QiroText { objectName: "jobPaid"; text: detail.paidText }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        QiroText { Layout.fillWidth: true; text: screen.texts.jobsBalance; textStyle: Theme.restyle(Theme.bodyMedium, { weight: Font.Bold }) }
                        QiroText {
                            objectName: "jobBalance"
                            text: detail.balanceText
                            textStyle: Theme.restyle(Theme.bodyMedium, { weight: Font.Bold })
                            color: detail.balanceDue ? Theme.warning : Theme.success
                        }
                    }
                }
            }
        }
    }

    // ---- the complete bar ----
    ColumnLayout {
        id: completeBar
        visible: detail.loaded && !detail.isClosed
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.space.md }
        spacing: Theme.space.xs
        QiroText {
            objectName: "jobRemaining"
            Layout.fillWidth: true
            visible: detail.remainingNote !== ""
            text: detail.remainingNote
            color: Theme.warning
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
        QiroButton {
            objectName: "jobComplete"
            Layout.fillWidth: true
            label: detail.completeLabel
            enabled: detail.canComplete
            // Greyed while it cannot be used, so that it never looks ready.
            dimmed: !detail.canComplete && !detail.busy
            onPressed: completeDialog.ask(screen.texts.jobCompleteCheckout, detail.completeMessage())
        }
    }

    ServicesDialog {
        id: cancelDialog
        objectName: "jobCancelDialog"
        noLabel: screen.texts.jobNo
        yesLabel: screen.texts.jobYes
        onAnswered: detail.cancelJob()
    }
    ServicesDialog {
        id: completeDialog
        objectName: "jobCompleteDialog"
        noLabel: screen.texts.jobNo
        yesLabel: screen.texts.jobYes
        onAnswered: detail.complete()
    }
    AmountPrompt {
        id: amountPrompt
        objectName: "jobAmountPrompt"
        symbol: detail.currencySymbol
        cancelLabel: screen.texts.svcCancel
        okLabel: screen.texts.jobOk
        onAnswered: typed => {
            if (screen.promptKind === "discount") detail.setDiscount(typed)
            else if (screen.promptKind === "deposit") detail.addDeposit(typed)
            else if (screen.promptKind === "price") detail.setPendingPrice(typed)
        }
    }
    ChoiceSheet {
        id: catalogSheet
        objectName: "jobCatalogSheet"
        onChosen: index => detail.pickOption(index)
    }
    ChoiceSheet {
        id: workerSheet
        objectName: "jobWorkerSheet"
        onChosen: index => detail.assignWorker(screen.workerItemId, workerSheet.choices[index].id)
    }
    QuantitySheet {
        id: quantitySheet
        objectName: "jobQuantitySheet"
        onFinished: quantity => { if (quantity !== null && quantity !== undefined) detail.addPending(quantity) }
    }
}
