import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A small chip of the sale-completed card: an icon and a caption in one
// colour on a tint of it.
Rectangle {
    id: chip
    property string glyph
    property string caption
    property color tone: Theme.saleDone.chipGrey

    implicitWidth: row.implicitWidth + 2 * Theme.saleDone.chipPadding
    implicitHeight: Theme.saleDone.chipHeight
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, Theme.saleDone.chipTint)

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: Theme.space.xs
        QiroIcon { glyph: chip.glyph; size: Theme.size.tinyIcon; color: chip.tone; variant: "rounded" }
        QiroText {
            text: chip.caption
            textStyle: Theme.bodySmall
            color: chip.tone
        }
    }
}
