import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Categories

// One field of a category template as an input bound to the form's
// CategoryIntakeController: text, long text, number, money ("FCFA"),
// percentage slider, choice chips, yes/no, date, serial/IMEI box or photo
// slots, by the field's type. The input keeps no value of its own: it reads
// the controller and writes through it; errors show once the controller's
// markErrors() marked the field.
//
// In:  controller (CategoryIntakeController), fieldKey, french (the field's
//      own French texts; the language's by default), texts (the fixed texts).
// Out: nothing; every change goes to the controller, which emits changed().
//
//     CategoryFieldInput { controller: form; fieldKey: "imei"; width: parent.width }
Item {
    id: input
    objectName: "categoryFieldInput_" + fieldKey

    required property var controller
    required property string fieldKey
    property bool french: LocaleCubit.french
    property var texts: AppTexts.current
    readonly property var field: controller ? controller.fieldRow(fieldKey, french) : ({})
    readonly property var editor: loader.item

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    function componentFor(type) {
        switch (type) {
        case "text":
        case "longText":
        case "number":
        case "money": return textLike
        case "percent": return percent
        case "select":
        case "multiSelect": return chips
        case "toggle": return toggle
        case "date": return date
        case "identifier": return identifier
        case "photos": return photos
        default: return null
        }
    }

    Loader {
        id: loader
        width: parent.width
        sourceComponent: input.field && input.field.key ? input.componentFor(input.field.type) : null
    }

    Component { id: textLike; CategoryTextLikeField { field: input.field; controller: input.controller; texts: input.texts } }
    Component { id: percent; CategoryPercentField { field: input.field; controller: input.controller; texts: input.texts } }
    Component { id: chips; CategoryChipField { field: input.field; controller: input.controller; texts: input.texts } }
    Component { id: toggle; CategoryToggleField { field: input.field; controller: input.controller; texts: input.texts } }
    Component { id: date; CategoryDateField { field: input.field; controller: input.controller; texts: input.texts } }
    Component { id: identifier; CategoryIdentifierField { field: input.field; controller: input.controller; texts: input.texts } }
    Component {
        id: photos
        CategoryPhotoSlotField { field: input.field; controller: input.controller; texts: input.texts; french: input.french }
    }
}
