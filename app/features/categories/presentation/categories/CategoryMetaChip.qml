import QtQuick
import Qiro.Design

// A small chip in a category's colour: an optional icon and a short text
// (12 fields, 12 mo warranty, Per unit, Swap).
Rectangle {
    id: chip

    property string glyph: ""
    property string label
    property color tone: CategoryStyle.accent

    implicitWidth: chipRow.implicitWidth + 2 * Theme.space.xsm
    implicitHeight: chipRow.implicitHeight + Theme.space.xs
    radius: height / 2
    color: Theme.alpha(tone, CategoryStyle.picker.chipAlpha)
    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: Theme.space.xxs
        QiroIcon {
            visible: chip.glyph !== ""
            anchors.verticalCenter: parent.verticalCenter
            glyph: chip.glyph
            variant: "rounded"
            size: CategoryStyle.picker.chipText + 2
            color: chip.tone
        }
        QiroText {
            text: chip.label
            textStyle: Theme.style(Theme.fontBody, CategoryStyle.picker.chipText, Font.Medium, 0)
            color: chip.tone
        }
    }
}
