import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Inventory

// "Edit details": the product name (required, unique in the store), and
// beside each other the category and the unit, both optional.
DetailSheet {
    id: sheet
    objectName: "detailsSheet"
    required property var detail
    required property var texts
    property alias sheetState: details
    title: texts.pdEditDetails

    DetailsSheetState {
        id: details
        detail: sheet.detail
        onCloseRequested: sheet.close()
    }

    QiroTextField {
        objectName: "nameField"
        Layout.fillWidth: true
        label: sheet.texts.pdProductName
        capitalization: QiroTextField.Sentences
        text: details.nameText
        onTextEdited: (value) => details.nameText = value
    }
    QiroText {
        objectName: "nameError"
        visible: details.error !== ""
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        text: details.error
        textStyle: Theme.bodySmall
        color: Theme.error
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.space.smd
        QiroTextField {
            objectName: "categoryField"
            Layout.fillWidth: true
            label: sheet.texts.pdCategory
            capitalization: QiroTextField.Sentences
            text: details.categoryText
            onTextEdited: (value) => details.categoryText = value
        }
        QiroTextField {
            objectName: "unitField"
            Layout.fillWidth: true
            label: sheet.texts.pdUnit
            text: details.unitText
            onTextEdited: (value) => details.unitText = value
        }
    }
    QiroButton {
        objectName: "saveDetailsButton"
        implicitHeight: ProductDetailTheme.sheetButtonHeight
        label: sheet.texts.pdSave
        enabled: !details.saving
        isLoading: details.saving
        onPressed: details.save()
    }
}
