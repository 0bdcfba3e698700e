import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design

// A yes/no field: one tile with the icon, the label (and help under it) and
// a switch with an amber thumb; amber-tinted while on. A tap anywhere on the
// tile turns the value over. No error state.
QiroPressable {
    implicitWidth: 0
    id: input

    required property var field
    required property var controller
    property var texts
    readonly property bool on: (controller ? (controller.revision, controller.boolValue(field.key)) : false)

    objectName: "toggleTile_" + field.key
    pressedScale: 1
    implicitHeight: row.implicitHeight + 2 * CategoryStyle.input.tilePadding
    onTapped: {
        Haptics.light()
        input.controller.setValueFrom(input.field.key, !input.on)
    }

    Rectangle {
        anchors.fill: parent
        radius: CategoryStyle.input.tileRadius
        color: input.on
               ? Theme.alpha(CategoryStyle.warning, Theme.dark ? CategoryStyle.input.toggleTintAlphaDark : CategoryStyle.input.toggleTintAlpha)
               : Theme.input.fill
        border.width: Theme.input.borderWidth
        border.color: input.on ? Theme.alpha(CategoryStyle.warning, CategoryStyle.input.toggleBorderAlpha) : Theme.input.border
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: CategoryStyle.input.tilePadding
        spacing: Theme.space.sm
        QiroIcon {
            glyph: Icons.categoryIconFor(input.field.iconKey || "")
            variant: "outlined"
            size: CategoryStyle.input.labelIcon
            color: input.on ? CategoryStyle.warning : (Theme.dark ? CategoryStyle.mutedDark : CategoryStyle.mutedLight)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space.xxs
            QiroText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: input.field.label
                textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
            }
            QiroText {
                visible: (input.field.help || "") !== ""
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: input.field.help || ""
                textStyle: Theme.caption
                color: Theme.dark ? CategoryStyle.mutedDark : CategoryStyle.mutedLight
            }
        }
        Basic.Switch {
            id: toggle
            objectName: "toggleSwitch_" + input.field.key
            checked: input.on
            palette.highlight: CategoryStyle.warning
            palette.dark: CategoryStyle.warning
            onToggled: {
                Haptics.light()
                input.controller.setValueFrom(input.field.key, toggle.checked)
            }
        }
    }
}
