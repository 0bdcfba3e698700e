import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Invoices

// A new invoice: items, customer, way of payment, discount, due date and
// notes, the totals, and Issue. The product and handset pickers are bottom
// sheets. Every rule is the state's.
Item {
    id: screen
    objectName: "createInvoiceScreen"
    property var texts: AppTexts.current
    readonly property alias createState: form

    function dateOf(iso) {
        const p = iso.split("-")
        return p.length === 3 ? new Date(Number(p[0]), Number(p[1]) - 1, Number(p[2])) : new Date()
    }
    function two(n) { return n < 10 ? "0" + n : "" + n }

    CreateInvoiceState {
        id: form
        objectName: "createInvoiceState"
        onSnack: (message, color) => SnackBar.show(screen, message, color)
        onCloseRequested: Router.popPage()
        onProductPickerRequested: { productSheet.open(); searchField.text = ""; searchField.takeFocus() }
        onHandsetPickerRequested: handsetSheet.open()
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    RowLayout {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.pos.appBarHeight
        anchors.leftMargin: Theme.space.sm
        spacing: Theme.space.sm
        QiroBackButton { canGoBack: Router.canPopPage(); visible: canGoBack; onPressed: Router.popPage() }
        QiroText { Layout.fillWidth: true; text: screen.texts.invcNew; textStyle: Theme.heading3 }
    }

    Flickable {
        id: scroll
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: errorLine.top }
        anchors.bottomMargin: Theme.space.sm
        contentHeight: body.implicitHeight + Theme.space.lg
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        ColumnLayout {
            id: body
            x: RouterViews.contentInset(screen.width)
            width: scroll.width - 2 * x
            spacing: Theme.space.smd

            QiroText { Layout.topMargin: Theme.space.sm; text: screen.texts.invcItems; textStyle: Theme.heading4 }
            Repeater {
                model: form.lines
                delegate: QiroCard {
                    id: lineCard
                    required property var modelData
                    objectName: "invoiceLine_" + modelData.index
                    Layout.fillWidth: true
                    padding: Theme.space.smd
                    RowLayout {
                        width: parent.width
                        spacing: Theme.space.sm
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xs
                            QiroText { Layout.fillWidth: true; text: lineCard.modelData.name; elide: Text.ElideRight; textStyle: Theme.restyle(Theme.label, { weight: Font.Bold }) }
                            QiroText { text: lineCard.modelData.detail; textStyle: Theme.bodySmall; color: Theme.grey }
                        }
                        QtyStepButton { objectName: "lineMinus_" + lineCard.modelData.index; glyph: Icons.remove; onActivated: form.minus(lineCard.modelData.index) }
                        QiroText { text: lineCard.modelData.quantity; textStyle: Theme.label }
                        QtyStepButton {
                            objectName: "linePlus_" + lineCard.modelData.index
                            glyph: Icons.add
                            active: !lineCard.modelData.handset
                            onActivated: form.plus(lineCard.modelData.index)
                        }
                        QiroText { text: lineCard.modelData.total; textStyle: Theme.currency(14) }
                    }
                }
            }
            QiroButton {
                objectName: "invoiceAddItem"
                Layout.fillWidth: true
                label: screen.texts.invcAddItem
                icon: Icons.add
                isOutlined: true
                onPressed: form.addItem()
            }

            QiroText { Layout.topMargin: Theme.space.sm; text: screen.texts.invcCustomer; textStyle: Theme.heading4 }
            QiroTextField { objectName: "invoiceCustomerName"; Layout.fillWidth: true; hint: screen.texts.invcCustomerName; onTextEdited: t => form.customerName = t }
            QiroTextField { objectName: "invoiceCustomerPhone"; Layout.fillWidth: true; hint: screen.texts.invcPhone; inputMethodHints: Qt.ImhDialableCharactersOnly; onTextEdited: t => form.customerPhone = t }
            QiroTextField { objectName: "invoiceCustomerAddress"; Layout.fillWidth: true; hint: screen.texts.invcAddress; onTextEdited: t => form.customerAddress = t }

            QiroText { Layout.topMargin: Theme.space.sm; text: screen.texts.invcHowPay; textStyle: Theme.heading4 }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.space.sm
                Repeater {
                    model: form.methodLabels
                    delegate: QiroFilterChip {
                        required property string modelData
                        required property int index
                        objectName: "invoiceMethod_" + index
                        label: modelData
                        selected: form.method === index
                        onTap: form.method = index
                    }
                }
            }
            QiroText {
                objectName: "invoiceMissingNote"
                Layout.fillWidth: true
                visible: form.missingNote !== ""
                text: form.missingNote
                color: Theme.warning
                textStyle: Theme.bodySmall
                wrapMode: Text.WordWrap
            }

            QiroText { Layout.topMargin: Theme.space.sm; text: screen.texts.invcTotalSection; textStyle: Theme.heading4 }
            QiroTextField {
                id: discountField
                objectName: "invoiceDiscount"
                Layout.fillWidth: true
                hint: form.discountHint
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: t => { form.discountText = t; if (discountField.text !== form.discountText) discountField.text = form.discountText }
            }
            QiroPressable {
                objectName: "invoiceDueRow"
                Layout.fillWidth: true
                implicitHeight: Theme.size.control
                onTapped: dueDialog.open()
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.input.radius
                    color: Theme.input.fill
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.space.md
                        anchors.rightMargin: Theme.space.md
                        QiroIcon { glyph: String.fromCodePoint(0xE878); size: Theme.size.smallIcon; color: Theme.grey }
                        QiroText { objectName: "invoiceDueText"; Layout.fillWidth: true; text: form.dueText }
                    }
                }
            }
            QiroTextField { objectName: "invoiceNotes"; Layout.fillWidth: true; hint: screen.texts.invcNotes; maxLines: 3; onTextEdited: t => form.notes = t }

            RowLayout {
                Layout.fillWidth: true
                QiroText { Layout.fillWidth: true; text: screen.texts.invcSubtotal }
                QiroText { text: form.subtotalText; textStyle: Theme.currency(14) }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: form.hasDiscount
                QiroText { Layout.fillWidth: true; text: screen.texts.invcDiscount }
                QiroText { text: form.discountAmountText; textStyle: Theme.currency(14) }
            }
            Rectangle { Layout.fillWidth: true; height: Theme.size.hairline; color: Theme.divider.color }
            RowLayout {
                Layout.fillWidth: true
                QiroText { Layout.fillWidth: true; text: screen.texts.invcTotal; textStyle: Theme.restyle(Theme.label, { weight: Font.Bold }) }
                QiroText { objectName: "invoiceCreateTotal"; text: form.totalText; textStyle: Theme.currency(18); color: Theme.accent }
            }
        }
    }

    // Why the invoice was not issued, right above the button that was
    // pressed, whatever the form's scroll.
    QiroText {
        id: errorLine
        objectName: "invoiceError"
        anchors { left: issueButton.left; right: issueButton.right; bottom: issueButton.top }
        anchors.bottomMargin: visible ? Theme.space.sm : 0
        height: visible ? implicitHeight : 0
        visible: form.error !== ""
        text: form.error
        color: Theme.error
        wrapMode: Text.WordWrap
    }

    QiroButton {
        id: issueButton
        objectName: "invoiceIssue"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors.leftMargin: RouterViews.contentInset(screen.width)
        anchors.rightMargin: RouterViews.contentInset(screen.width)
        anchors.bottomMargin: Theme.space.lg
        label: screen.texts.invcIssue
        isLoading: form.busy
        onPressed: form.issue()
    }

    QiroDatePicker {
        id: dueDialog
        objectName: "invoiceDuePicker"
        firstDate: screen.dateOf(form.firstDay)
        lastDate: screen.dateOf(form.lastDay)
        initialDate: screen.dateOf(form.pickerDay)
        cancelText: screen.texts.invcPickerCancel
        okText: screen.texts.invcPickerOk
        onPicked: (year, month, day) => form.setDueDay(year + "-" + screen.two(month) + "-" + screen.two(day))
    }

    InvoiceSheet {
        id: productSheet
        objectName: "invoiceProductPicker"
        QiroTextField {
            id: searchField
            objectName: "invoiceProductSearch"
            Layout.fillWidth: true
            hint: screen.texts.invcSearchProducts
            onTextEdited: t => form.search = t
        }
        Repeater {
            model: form.products
            delegate: QiroPressable {
                id: productRow
                required property var modelData
                objectName: "invoiceProduct_" + modelData.id
                Layout.preferredWidth: productSheet.availableWidth
                implicitHeight: Theme.size.sheetRow
                onTapped: { productSheet.close(); form.chooseProduct(modelData.id) }
                RowLayout {
                    anchors.fill: parent
                    QiroText { Layout.fillWidth: true; text: productRow.modelData.name; elide: Text.ElideRight }
                    QiroText { text: productRow.modelData.price; textStyle: Theme.currency(14) }
                }
            }
        }
    }

    InvoiceSheet {
        id: handsetSheet
        objectName: "invoiceHandsetPicker"
        QiroText { text: screen.texts.invcChooseDevice; textStyle: Theme.heading4 }
        Repeater {
            model: form.units
            delegate: QiroPressable {
                id: unitRow
                required property var modelData
                objectName: "invoiceUnit_" + modelData.id
                Layout.preferredWidth: handsetSheet.availableWidth
                implicitHeight: Theme.size.sheetRow
                onTapped: { handsetSheet.close(); form.chooseUnit(modelData.id) }
                RowLayout {
                    anchors.fill: parent
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        QiroText { text: unitRow.modelData.title; textStyle: Theme.mono(14) }
                        QiroText { visible: unitRow.modelData.label !== ""; text: unitRow.modelData.label; textStyle: Theme.bodySmall; color: Theme.grey }
                    }
                    QiroText { text: unitRow.modelData.price; textStyle: Theme.currency(14) }
                }
            }
        }
    }
}
