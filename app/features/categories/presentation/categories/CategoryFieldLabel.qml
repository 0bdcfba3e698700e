import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The label row above a category input: the field's icon, its label and,
// for a required field, a small dot; the help text, when there is one, on a
// second line under the label. Red with `error`; otherwise a muted icon and
// an accent dot.
ColumnLayout {
    id: label

    // A field row of the form's controller (CategoryIntakeController.fieldRow).
    required property var field
    property bool error: false
    readonly property color muted: Theme.dark ? CategoryStyle.mutedDark : CategoryStyle.mutedLight

    spacing: Theme.space.xxs

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.space.sm
        QiroIcon {
            id: labelIcon
            glyph: Icons.categoryIconFor(label.field.iconKey || "")
            variant: "outlined"
            size: CategoryStyle.input.labelIcon
            color: label.error ? CategoryStyle.error : label.muted
        }
        QiroText {
            id: labelText
            objectName: "fieldLabel_" + label.field.key
            Layout.fillWidth: true
            // Measured apart: an eliding text's own implicit width follows
            // the width it was once cut to, and the label stayed cut.
            Layout.maximumWidth: Math.ceil(labelMetrics.advanceWidth)
            elide: Text.ElideRight
            text: label.field.label
            textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
            color: label.error ? CategoryStyle.error : Theme.textColor
        }
        TextMetrics {
            id: labelMetrics
            font: labelText.font
            text: labelText.text
        }
        Rectangle {
            objectName: "requiredDot_" + label.field.key
            visible: label.field.required === true
            width: CategoryStyle.input.requiredDot
            height: width
            radius: width / 2
            color: label.error ? CategoryStyle.error : CategoryStyle.accent
        }
        Item { Layout.fillWidth: true }
    }
    QiroText {
        visible: (label.field.help || "") !== ""
        Layout.fillWidth: true
        Layout.leftMargin: CategoryStyle.input.labelIcon + Theme.space.sm
        wrapMode: Text.WordWrap
        text: label.field.help || ""
        textStyle: Theme.caption
        color: label.muted
    }
}
