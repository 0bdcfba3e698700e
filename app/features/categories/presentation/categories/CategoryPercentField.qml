import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design

// A percentage: one tile with the field's icon and label and the value at
// the right (87%), then a slider from the lower to the upper bound. A field
// without a value shows its upper bound until the slider moves. Colours
// follow the unrounded value (85 green, 60 amber, below red). No error state.
Rectangle {
    id: input

    required property var field
    required property var controller
    property var texts
    readonly property var percent: (controller ? (controller.revision, controller.percentOf(field.key)) : ({ lower: 0, upper: 100, value: 100, shown: 100, divisions: 100, color: CategoryStyle.good }))
    readonly property color tone: percent.color

    implicitHeight: column.implicitHeight + 2 * CategoryStyle.input.tilePadding
    radius: CategoryStyle.input.tileRadius
    color: Theme.input.fill
    border.width: Theme.input.borderWidth
    border.color: Theme.input.border

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: CategoryStyle.input.tilePadding
        spacing: Theme.space.xs
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space.sm
            QiroIcon {
                glyph: Icons.categoryIconFor(input.field.iconKey || "")
                variant: "outlined"
                size: CategoryStyle.input.labelIcon
                color: input.tone
            }
            QiroText {
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: input.field.label
                textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
            }
            QiroText {
                objectName: "percentText_" + input.field.key
                text: input.percent.shown + ((input.field.suffix || "") !== "" ? input.field.suffix : "%")
                textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                color: input.tone
            }
        }
        Basic.Slider {
            id: slider
            objectName: "percentSlider_" + input.field.key
            Layout.fillWidth: true
            from: input.percent.lower
            to: input.percent.upper
            stepSize: (input.percent.upper - input.percent.lower) / input.percent.divisions
            snapMode: Basic.Slider.SnapAlways
            value: input.percent.value
            onMoved: {
                Haptics.selection()
                input.controller.setPercent(input.field.key, slider.value)
            }
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: CategoryStyle.input.sliderTrack
                radius: height / 2
                color: Theme.alpha(input.tone, CategoryStyle.input.sliderInactiveAlpha)
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: parent.radius
                    color: input.tone
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: CategoryStyle.input.sliderThumb
                height: width
                radius: width / 2
                color: input.tone
            }
        }
    }
}
