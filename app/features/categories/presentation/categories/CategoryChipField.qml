import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A choice field: the label row, then one chip per option in its severity
// colour, flowing onto further lines. A single choice (`multiple` false)
// starts each chip with a dot, a multiple choice with a check mark when
// chosen. Tapping a chip toggles it through the controller: the chosen chip
// of a single choice clears the value.
ColumnLayout {
    id: input

    required property var field
    required property var controller
    property var texts
    property bool multiple: field.type === "multiSelect"
    readonly property bool error: (controller ? (controller.revision, controller.showsErrorFor(field.key)) : false)
    readonly property var chosen: {
        if (!controller)
            return []
        controller.revision
        if (multiple)
            return controller.listValue(field.key)
        const v = controller.value(field.key)
        return v === undefined || v === null ? [] : [String(v)]
    }

    spacing: Theme.space.sm

    CategoryFieldLabel {
        Layout.fillWidth: true
        field: input.field
        error: input.error
    }
    Flow {
        Layout.fillWidth: true
        Layout.preferredWidth: 0   // wraps within the width it is given
        spacing: CategoryStyle.input.chipGap
        Repeater {
            model: input.field.options
            delegate: QiroPressable {
                id: chip
                required property var modelData
                readonly property bool selected: input.chosen.indexOf(modelData.value) >= 0
                readonly property color tone: modelData.color
                objectName: "chip_" + input.field.key + "_" + modelData.value
                implicitWidth: chipRow.implicitWidth + 2 * CategoryStyle.input.chipPaddingH
                implicitHeight: chipRow.implicitHeight + 2 * CategoryStyle.input.chipPaddingV
                onTapped: {
                    Haptics.selection()
                    if (input.multiple)
                        input.controller.toggleMany(input.field.key, modelData.value)
                    else
                        input.controller.toggleOne(input.field.key, modelData.value)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: CategoryStyle.input.chipRadius
                    color: chip.selected
                           ? Theme.alpha(chip.tone, Theme.dark ? CategoryStyle.input.chipSelectedAlphaDark : CategoryStyle.input.chipSelectedAlpha)
                           : Theme.raised
                    border.width: chip.selected ? CategoryStyle.input.chipSelectedBorder : CategoryStyle.input.chipBorder
                    border.color: chip.selected ? Theme.alpha(chip.tone, CategoryStyle.input.chipBorderAlpha) : Theme.line
                }
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: Theme.space.xsm
                    Rectangle {
                        visible: !input.multiple
                        anchors.verticalCenter: parent.verticalCenter
                        width: CategoryStyle.input.chipDot
                        height: width
                        radius: width / 2
                        color: chip.selected ? chip.tone : Theme.alpha(chip.tone, CategoryStyle.input.chipDotAlpha)
                    }
                    QiroIcon {
                        visible: input.multiple && chip.selected
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue5ca"   // check
                        variant: "rounded"
                        size: CategoryStyle.input.chipCheck
                        color: chip.tone
                    }
                    QiroText {
                        objectName: "chipText"
                        text: chip.modelData.label
                        textStyle: chip.selected ? Theme.restyle(Theme.labelSmall, { weight: Font.Bold }) : Theme.labelSmall
                        color: chip.selected ? chip.tone : (Theme.dark ? CategoryStyle.mutedDark : CategoryStyle.mutedLight)
                    }
                }
            }
        }
    }
}
