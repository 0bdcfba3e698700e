import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Customers

// A sale on credit: who owes it, how much, and how they mean to pay. Without
// the right to record credit only the lock panel shows; once recorded, the
// done view names the customer and this credit's amount.
Item {
    id: screen
    objectName: "recordCreditScreen"

    property var amount: null
    property var saleId: null
    property var prefilledPhone: null
    property var prefilledName: null
    property var texts: AppTexts.current
    readonly property alias creditState: credit

    RecordCreditState {
        id: credit
        objectName: "recordCreditState"
        french: LocaleCubit.french
        amount: screen.amount
        saleId: screen.saleId === null || screen.saleId === undefined ? "" : screen.saleId
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : Theme.success)
        onDoneChanged: if (credit.done) Haptics.heavy()
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    RowLayout {
        id: appBar
        visible: !credit.done
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.customers.appBarHeight
        anchors.leftMargin: Theme.space.sm
        spacing: Theme.space.sm
        QiroBackButton {
            objectName: "recordCreditBack"
            canGoBack: Router.canPopPage()
            visible: canGoBack
            onPressed: Router.popPage()
        }
        QiroText {
            Layout.fillWidth: true
            text: screen.texts.custRecordCredit
            textStyle: Theme.heading3
        }
    }

    QiroEmptyState {
        objectName: "recordCreditLocked"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        visible: !credit.canRecord && !credit.done
        icon: String.fromCodePoint(0xE897)
        title: screen.texts.custNoPermission
        message: screen.texts.custRecordCreditDenied
    }

    Flickable {
        id: form
        objectName: "recordCreditForm"
        visible: credit.canRecord && !credit.done
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        contentHeight: column.implicitHeight + 2 * Theme.space.md
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(form.width - 2 * Theme.space.md, Theme.customers.contentWidth)
            x: (form.width - width) / 2
            y: Theme.space.md
            spacing: Theme.space.md

            QiroCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.space.smd
                    QiroText { text: screen.texts.custCustomerCard.toUpperCase(); textStyle: Theme.labelSmall; color: Theme.grey }
                    QiroTextField {
                        id: nameField
                        objectName: "creditNameField"
                        Layout.fillWidth: true
                        label: screen.texts.custCustomerName
                        capitalization: QiroTextField.Words
                        text: screen.prefilledName === null || screen.prefilledName === undefined ? "" : screen.prefilledName
                    }
                    QiroTextField {
                        id: phoneField
                        objectName: "creditPhoneField"
                        Layout.fillWidth: true
                        label: screen.texts.custPhoneOptional
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        text: screen.prefilledPhone === null || screen.prefilledPhone === undefined ? "" : screen.prefilledPhone
                    }
                }
            }

            QiroCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.space.smd
                    QiroText { text: screen.texts.custCreditDetails.toUpperCase(); textStyle: Theme.labelSmall; color: Theme.grey }
                    QiroText { text: credit.amountCaption; textStyle: Theme.caption; color: Theme.grey }
                    QiroTextField {
                        id: amountField
                        objectName: "creditAmountField"
                        Layout.fillWidth: true
                        hint: credit.currencySymbol + " "
                        inputMethodHints: Qt.ImhDigitsOnly
                        textStyle: Theme.currency(Theme.customers.codeSize)
                        text: credit.initialAmountText
                    }
                    QiroTextField {
                        id: descriptionField
                        objectName: "creditDescriptionField"
                        Layout.fillWidth: true
                        label: screen.texts.custDescriptionOptional
                        capitalization: QiroTextField.Sentences
                    }
                }
            }

            QiroCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.space.smd
                    QiroText { text: screen.texts.custExpectedMethod; textStyle: Theme.labelSmall; color: Theme.grey }
                    PaymentMethodChips {
                        Layout.fillWidth: true
                        selected: credit.method
                        onChosen: method => credit.method = method
                    }
                }
            }

            QiroButton {
                objectName: "recordCreditSave"
                Layout.fillWidth: true
                label: screen.texts.custRecordCredit
                isLoading: credit.saving
                onPressed: {
                    Haptics.medium()
                    credit.save(nameField.text, phoneField.text, amountField.text, descriptionField.text)
                }
            }
        }
    }

    ColumnLayout {
        objectName: "creditRecordedView"
        visible: credit.done
        width: Math.min(screen.width - 2 * Theme.space.md, Theme.customers.contentWidth)
        anchors.centerIn: parent
        spacing: Theme.space.md

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: Theme.customers.checkCircle
            height: width
            radius: width / 2
            color: Theme.success
            scale: credit.done ? 1 : 0
            Behavior on scale { SpringAnimation { spring: 3; damping: 0.3 } }
            QiroIcon {
                anchors.centerIn: parent
                glyph: String.fromCodePoint(0xE5CA)
                size: Theme.customers.checkIcon
                color: Theme.white
            }
        }
        QiroText {
            objectName: "creditRecordedTitle"
            Layout.alignment: Qt.AlignHCenter
            text: screen.texts.custCreditRecorded
            textStyle: Theme.heading2
        }
        QiroCard {
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: Theme.space.xs
                QiroText { text: credit.doneName; textStyle: Theme.heading4 }
                QiroText { objectName: "creditRecordedLine"; text: credit.doneLine; textStyle: Theme.bodyMedium; color: Theme.grey }
            }
        }
        QiroButton {
            objectName: "creditRecordedDone"
            Layout.fillWidth: true
            label: screen.texts.custDone
            onPressed: credit.finish()
        }
    }
}
