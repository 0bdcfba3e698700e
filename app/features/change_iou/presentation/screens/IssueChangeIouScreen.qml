import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.ChangeIou

// "Give Change Later" (route /change-iou/issue): the amount and the name,
// then the issued code. The two views cross-fade. Over IssueChangeIouState.
Rectangle {
    id: screen
    objectName: "issueChangeIouScreen"
    color: Theme.scaffold

    property int changeAmount: 0
    property var saleId: null
    property var customerName: null
    property var customerId: null

    property var texts: AppTexts.current
    property var issue: ownState

    IssueChangeIouState {
        id: ownState
        objectName: "issueChangeIouState"
        french: LocaleCubit.french
        changeAmount: screen.changeAmount
        saleId: screen.saleId ? screen.saleId : ""
        customerName: screen.customerName ? screen.customerName : ""
        customerId: screen.customerId ? screen.customerId : ""
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : Theme.success)
    }

    QiroBackButton {
        id: back
        objectName: "backButton"
        x: Theme.space.md
        y: Theme.space.md
        z: 1
        canGoBack: Router.depth > 1
        onPressed: Router.popPage()
    }

    Flickable {
        id: formView
        objectName: "iouForm"
        anchors.fill: parent
        anchors.topMargin: back.y + back.height
        contentHeight: form.implicitHeight + 2 * Theme.space.lg
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        opacity: screen.issue.issued ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.scaled(ChangeIouTheme.viewCrossFadeMs) } }

        ColumnLayout {
            id: form
            x: (parent.width - width) / 2
            y: Theme.space.lg
            width: Math.min(parent.width - 2 * Theme.size.pageMargin, ChangeIouTheme.columnMaxWidth)
            spacing: Theme.space.md

            QiroText {
                objectName: "iouIssueTitle"
                Layout.fillWidth: true
                text: screen.texts.iouIssueTitle
                textStyle: Theme.heading2
            }
            QiroText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: screen.texts.iouIssueSubtitle
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: amountColumn.implicitHeight + 2 * Theme.space.md
                radius: Theme.card.radius
                color: Theme.alpha(Theme.accent, ChangeIouTheme.amountBoxAlpha)
                ColumnLayout {
                    id: amountColumn
                    anchors.fill: parent
                    anchors.margins: Theme.space.md
                    spacing: Theme.space.sm
                    QiroText {
                        text: screen.texts.iouAmountLabel
                        textStyle: Theme.labelSmall
                        color: Theme.grey
                    }
                    RowLayout {
                        spacing: Theme.space.sm
                        QiroText {
                            objectName: "iouCurrency"
                            text: screen.issue.currencySymbol
                            textStyle: Theme.heading3
                            color: Theme.accent
                        }
                        TextInput {
                            id: amountInput
                            objectName: "iouAmountField"
                            Layout.fillWidth: true
                            font: Theme.mono(ChangeIouTheme.totalSize).font
                            color: Theme.textColor
                            inputMethodHints: Qt.ImhDigitsOnly
                            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                            text: screen.issue.amountText
                            onTextEdited: screen.issue.amountText = text
                        }
                    }
                }
            }
            QiroText {
                objectName: "iouHint"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: screen.issue.hintText
                textStyle: Theme.bodySmall
                color: Theme.grey
            }
            QiroText {
                objectName: "iouAmountError"
                Layout.fillWidth: true
                visible: screen.issue.errorText !== ""
                wrapMode: Text.WordWrap
                text: screen.issue.errorText
                textStyle: Theme.bodySmall
                color: Theme.error
            }
            QiroTextField {
                id: nameField
                objectName: "iouNameField"
                Layout.fillWidth: true
                label: screen.texts.iouNameLabel
                capitalization: QiroTextField.Words
                text: screen.issue.nameText
                onTextEdited: (value) => screen.issue.nameText = value
                onAccepted: screen.issue.generateCode()
            }
            QiroButton {
                objectName: "iouGenerate"
                Layout.fillWidth: true
                label: screen.texts.iouGenerate
                enabled: screen.issue.canIssue && !screen.issue.loading
                isLoading: screen.issue.loading
                onPressed: screen.issue.generateCode()
            }
        }
    }

    ColumnLayout {
        id: successView
        objectName: "iouSuccess"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.size.pageMargin, ChangeIouTheme.columnMaxWidth)
        spacing: Theme.space.md
        opacity: screen.issue.issued ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.scaled(ChangeIouTheme.viewCrossFadeMs) } }

        QiroText {
            id: codeText
            objectName: "iouIssuedCode"
            Layout.alignment: Qt.AlignHCenter
            text: screen.issue.issuedCode
            textStyle: Theme.mono(ChangeIouTheme.issuedCodeSize, Theme.accent)
            scale: screen.issue.issued ? 1 : 0.6
            Behavior on scale { NumberAnimation { duration: Motion.scaled(ChangeIouTheme.closeScaleMs); easing.type: Easing.OutBack } }
        }
        QiroText {
            objectName: "iouIssuedName"
            Layout.alignment: Qt.AlignHCenter
            text: screen.issue.issuedName
            textStyle: Theme.heading3
        }
        QiroText {
            objectName: "iouIssuedAmount"
            Layout.alignment: Qt.AlignHCenter
            text: screen.issue.issuedAmountText
            textStyle: Theme.bodyLarge
            color: Theme.grey
        }
        QiroText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.texts.iouInstruction
            textStyle: Theme.bodyMedium
        }
        QiroButton {
            objectName: "iouDone"
            Layout.fillWidth: true
            label: screen.texts.iouDone
            onPressed: screen.issue.done()
        }
    }
}
