import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Invoices

// The store's pay-into record: three groups of fields and Save, which waits
// until the record has loaded. Every rule is the state's.
Item {
    id: screen
    objectName: "invoicePaymentDetailsScreen"
    property var texts: AppTexts.current
    readonly property alias detailsState: details

    InvoicePaymentDetailsState {
        id: details
        objectName: "invoicePaymentDetailsState"
        onSnack: (message, color) => SnackBar.show(screen, message, color)
        onCloseRequested: Router.popPage()
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    RowLayout {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.pos.appBarHeight
        anchors.leftMargin: Theme.space.sm
        spacing: Theme.space.sm
        QiroBackButton { canGoBack: Router.canPopPage(); visible: canGoBack; onPressed: Router.popPage() }
        QiroText { Layout.fillWidth: true; text: screen.texts.invcDetailsTitle; textStyle: Theme.heading3 }
    }

    QiroLoading { anchors.centerIn: parent; visible: details.loading }

    Flickable {
        id: scroll
        visible: !details.loading
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: saveButton.top }
        anchors.bottomMargin: Theme.space.sm
        contentHeight: form.implicitHeight + Theme.space.lg
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        ColumnLayout {
            id: form
            x: RouterViews.contentInset(screen.width)
            width: scroll.width - 2 * x
            spacing: Theme.space.smd
            QiroText {
                Layout.fillWidth: true
                Layout.topMargin: Theme.space.sm
                text: screen.texts.invcDetailsIntro
                textStyle: Theme.bodySmall
                color: Theme.grey
                wrapMode: Text.WordWrap
            }
            Repeater {
                model: [{ title: screen.texts.invcGroupMomo, keys: [["momoName", screen.texts.invcHintMomoName, false],
                                                                   ["momoNumber", screen.texts.invcHintMomoNumber, true]] },
                        { title: screen.texts.invcGroupOm, keys: [["omName", screen.texts.invcHintOmName, false],
                                                                 ["omNumber", screen.texts.invcHintOmNumber, true]] },
                        { title: screen.texts.invcGroupBank, keys: [["bankName", screen.texts.invcHintBankName, false],
                                                                   ["bankAccountName", screen.texts.invcHintBankAccountName, false],
                                                                   ["bankAccountNumber", screen.texts.invcHintBankAccountNumber, false]] }]
                delegate: ColumnLayout {
                    id: group
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: Theme.space.sm
                    QiroText {
                        Layout.topMargin: Theme.space.sm
                        text: group.modelData.title
                        textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                    }
                    Repeater {
                        model: group.modelData.keys
                        delegate: QiroTextField {
                            required property var modelData
                            objectName: "payInto_" + modelData[0]
                            Layout.fillWidth: true
                            hint: modelData[1]
                            inputMethodHints: modelData[2] ? Qt.ImhDialableCharactersOnly : Qt.ImhNone
                            text: details.values[modelData[0]] || ""
                            onTextEdited: t => details.setValue(modelData[0], t)
                            onAccepted: details.save()
                        }
                    }
                }
            }
        }
    }

    QiroButton {
        id: saveButton
        objectName: "payIntoSave"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors.leftMargin: RouterViews.contentInset(screen.width)
        anchors.rightMargin: RouterViews.contentInset(screen.width)
        anchors.bottomMargin: Theme.space.lg
        label: screen.texts.invcSave
        enabled: details.canSave
        isLoading: details.saving
        onPressed: details.save()
    }
}
