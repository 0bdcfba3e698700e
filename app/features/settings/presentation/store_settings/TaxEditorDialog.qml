import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// "Tax / VAT settings": the label (capitals, at most 8 characters, with its
// counter) and the rate (digits, "." and ","), the error under them, and
// "Remove" (only when the store has a tax line), "Cancel" and "Save". The
// state reads what "Save" takes; an error stays until the next "Save".
// Made with createObject() for one opening; it destroys itself once closed.
Basic.Dialog {
    id: dialog
    objectName: "taxEditorDialog"
    required property var state
    property var texts: AppTexts.current
    property bool configured: false
    property string error: ""

    function start(label, rate) {
        labelField.text = label
        rateField.text = rate
        open()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width - 2 * Theme.size.pageMargin : StoreSettingsTheme.dialogMaxWidth,
                    StoreSettingsTheme.dialogMaxWidth)
    padding: Theme.quantitySheet.padding
    background: Rectangle { radius: Theme.pos.sheetRadius; color: Theme.bottomSheet.color }
    onOpened: rateField.forceActiveFocus()
    onClosed: destroy()

    header: QiroText {
        topPadding: Theme.quantitySheet.padding
        leftPadding: Theme.quantitySheet.padding
        rightPadding: Theme.quantitySheet.padding
        text: dialog.texts.storeSetTaxDialogTitle
        textStyle: Theme.heading4
        wrapMode: Text.WordWrap
    }

    contentItem: ColumnLayout {
        spacing: Theme.space.md
        QiroText {
            Layout.fillWidth: true
            text: dialog.texts.storeSetTaxExplanation
            textStyle: Theme.bodySmall
            color: Theme.grey
            wrapMode: Text.WordWrap
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space.xs
            QiroText { text: dialog.texts.storeSetTaxLabel; textStyle: Theme.labelSmall; color: Theme.grey }
            Basic.TextField {
                id: labelField
                objectName: "taxLabelField"
                Layout.fillWidth: true
                font: Theme.bodyLarge.font
                color: Theme.textColor
                placeholderText: dialog.texts.storeSetTaxLabelHint
                placeholderTextColor: Theme.input.hintStyle.color
                maximumLength: StoreSettingsTheme.labelMaxLength
                inputMethodHints: Qt.ImhUppercaseOnly
                selectByMouse: true
                background: QiroFieldFrame {}
                padding: Theme.space.smd
            }
            FieldEditing { target: labelField }
            QiroText {
                objectName: "taxLabelCounter"
                Layout.alignment: Qt.AlignRight
                text: labelField.length + "/" + StoreSettingsTheme.labelMaxLength
                textStyle: Theme.caption
                color: Theme.grey
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space.xs
            QiroText { text: dialog.texts.storeSetTaxRate; textStyle: Theme.labelSmall; color: Theme.grey }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.space.sm
                Basic.TextField {
                    id: rateField
                    objectName: "taxRateField"
                    Layout.fillWidth: true
                    font: Theme.bodyLarge.font
                    color: Theme.textColor
                    placeholderText: "19.25"
                    placeholderTextColor: Theme.input.hintStyle.color
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    validator: RegularExpressionValidator { regularExpression: /[0-9.,]*/ }
                    selectByMouse: true
                    background: QiroFieldFrame {}
                    padding: Theme.space.smd
                    Keys.onReturnPressed: dialog.save()
                    Keys.onEnterPressed: dialog.save()
                }
                QiroText { text: "%"; textStyle: Theme.bodyLarge }
            }
        }
        QiroText {
            objectName: "taxError"
            Layout.fillWidth: true
            visible: dialog.error !== ""
            text: dialog.error
            textStyle: Theme.bodySmall
            color: Theme.error
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space.sm
            DialogAction {
                objectName: "taxRemove"
                visible: dialog.configured
                label: dialog.texts.storeSetTaxRemove
                tone: Theme.error
                onTapped: {
                    const owner = dialog.state
                    dialog.close()
                    owner.removeTax()
                }
            }
            Item { Layout.fillWidth: true }
            DialogAction {
                objectName: "taxCancel"
                label: dialog.texts.storeSetTaxCancel
                tone: Theme.grey
                onTapped: dialog.close()
            }
            DialogAction {
                objectName: "taxSave"
                label: dialog.texts.storeSetTaxSave
                tone: Theme.accent
                onTapped: dialog.save()
            }
        }
    }

    function save() {
        dialog.error = dialog.state.submitTax(rateField.text, labelField.text)
        if (dialog.error === "") dialog.close()
    }

    component DialogAction: QiroPressable {
        id: action
        required property string label
        required property color tone
        implicitWidth: actionText.implicitWidth + 2 * Theme.space.sm
        implicitHeight: Theme.size.panelIcon
        haptic: true
        QiroText {
            id: actionText
            anchors.centerIn: parent
            text: action.label
            textStyle: Theme.label
            color: action.tone
        }
    }
}
