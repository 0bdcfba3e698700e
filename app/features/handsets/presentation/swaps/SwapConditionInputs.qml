import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Categories
import Qiro.Handsets

// One category field input per condition field, bound to the form's intake
// controller.
ColumnLayout {
    id: inputs
    objectName: "conditionInputs"

    required property var fields        // the fields' maps, in the template's order
    required property var controller    // the CategoryIntakeController
    required property bool french

    spacing: Theme.swap.fieldGap

    Repeater {
        model: inputs.fields
        delegate: CategoryFieldInput {
            required property var modelData
            Layout.fillWidth: true
            controller: inputs.controller
            fieldKey: modelData.key
            french: inputs.french
        }
    }
}
