import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A date field: the label row and a tile with a calendar icon and the stored
// text as it is (or the hint, or "—"), with a clear button while it holds a
// value. A tap opens the date picker (20 years either side of this year) on
// the stored date, or today; a picked day is stored as 2025-03-07.
ColumnLayout {
    id: input

    required property var field
    required property var controller
    property var texts
    readonly property bool error: (controller ? (controller.revision, controller.showsErrorFor(field.key)) : false)
    readonly property var stored: (controller ? (controller.revision, controller.value(field.key)) : undefined)
    readonly property bool hasValue: stored !== undefined && stored !== null && String(stored) !== ""
    readonly property alias picker: picker

    spacing: Theme.space.sm

    function openPicker() {
        Haptics.light()
        const at = (d) => new Date(d[0], d[1] - 1, d[2])
        picker.show(at(controller.pickerDayOf(field.key)), at(controller.firstPickerDay()), at(controller.lastPickerDay()))
    }

    CategoryFieldLabel {
        Layout.fillWidth: true
        field: input.field
        error: input.error
    }
    QiroPressable {
        implicitWidth: 0
        objectName: "dateTile_" + input.field.key
        Layout.fillWidth: true
        implicitHeight: Theme.size.control
        pressedScale: 1
        onTapped: input.openPicker()
        Rectangle {
            anchors.fill: parent
            radius: Theme.input.radius
            color: Theme.input.fill
            border.width: Theme.input.borderWidth
            border.color: input.error ? CategoryStyle.error : Theme.input.border
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.input.padding
            anchors.rightMargin: Theme.space.sm
            spacing: Theme.space.sm
            QiroIcon {
                glyph: "\ue916"   // calendar_today
                variant: "outlined"
                size: CategoryStyle.input.labelIcon
                color: Theme.dark ? CategoryStyle.mutedDark : CategoryStyle.mutedLight
            }
            QiroText {
                objectName: "dateText_" + input.field.key
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: input.hasValue ? String(input.stored) : ((input.field.hint || "") !== "" ? input.field.hint : input.texts.catNoDate)
                textStyle: Theme.bodyLarge
                color: input.hasValue ? Theme.textColor : (Theme.dark ? CategoryStyle.mutedDark : CategoryStyle.mutedLight)
            }
            QiroPressable {
                objectName: "dateClear_" + input.field.key
                visible: input.hasValue
                implicitWidth: CategoryStyle.input.clearButton
                implicitHeight: CategoryStyle.input.clearButton
                onTapped: input.controller.setValueFrom(input.field.key, null)
                QiroIcon { anchors.centerIn: parent; glyph: "\ue5cd"; variant: "rounded"; size: Theme.size.tinyIcon; color: Theme.grey } // close
            }
        }
    }
    CategoryDatePickerDialog {
        id: picker
        objectName: "datePicker"
        texts: input.texts
        onPicked: (day) => input.controller.setDay(input.field.key, day.getFullYear(), day.getMonth() + 1, day.getDate())
    }
}
