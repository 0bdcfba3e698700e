import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One category field input per condition field, bound to the form's intake
// controller. The inputs are the category views' own, loaded by URL.
ColumnLayout {
    id: inputs
    objectName: "conditionInputs"

    required property var fields        // the fields' maps, in the template's order
    required property var controller    // the CategoryIntakeController
    required property bool french

    spacing: Theme.swap.fieldGap

    Repeater {
        model: inputs.fields
        delegate: Loader {
            required property var modelData
            Layout.fillWidth: true
            Component.onCompleted: setSource("qrc:/Qiro/Inventory/CategoryFieldInput.qml",
                                             { field: modelData, controller: inputs.controller, french: inputs.french })
        }
    }
}
