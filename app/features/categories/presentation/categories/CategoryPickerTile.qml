import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One category of the picker: its icon square, name, tagline, the meta
// chips (only with fields or a default warranty) and the selection mark.
QiroPressable {
    implicitWidth: 0
    id: tile

    required property var row
    property var texts

    signal picked(string id)

    objectName: "pickerTile_" + row.id
    implicitHeight: tileColumn.implicitHeight + 2 * Theme.space.smd
    onTapped: {
        Haptics.selection()
        tile.picked(tile.row.id)
    }
    Rectangle {
        anchors.fill: parent
        radius: CategoryStyle.picker.tileRadius
        color: tile.row.selected ? Theme.alpha(tile.row.color, CategoryStyle.picker.selectedTintAlpha) : Theme.card.color
        border.width: tile.row.selected ? CategoryStyle.picker.selectedBorder : CategoryStyle.picker.tileBorder
        border.color: tile.row.selected ? Theme.alpha(tile.row.color, CategoryStyle.picker.selectedBorderAlpha) : Theme.line
    }
    RowLayout {
        anchors.fill: parent
        anchors.margins: Theme.space.smd
        spacing: Theme.space.smd
        Rectangle {
            width: CategoryStyle.picker.iconSquare
            height: width
            radius: CategoryStyle.picker.iconRadius
            color: Theme.alpha(tile.row.color, CategoryStyle.picker.iconTintAlpha)
            QiroIcon { anchors.centerIn: parent; glyph: Icons.categoryIconFor(tile.row.iconKey); variant: "outlined"; size: Theme.size.icon; color: tile.row.color }
        }
        ColumnLayout {
            id: tileColumn
            Layout.fillWidth: true
            spacing: Theme.space.xxs
            QiroText {
                objectName: "pickerTileName"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: tile.row.name
                textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
            }
            QiroText {
                visible: tile.row.tagline !== ""
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: tile.row.tagline
                textStyle: Theme.bodySmall
                color: Theme.grey
            }
            Flow {
                objectName: "pickerChips"
                visible: tile.row.fieldCount > 0 || tile.row.warranty > 0
                Layout.fillWidth: true
                Layout.preferredWidth: 0   // wraps within the width it is given
                spacing: Theme.space.xs
                CategoryMetaChip {
                    visible: tile.row.fieldCount > 0
                    glyph: "\ue896"   // list
                    label: tile.row.fieldCount + tile.texts.catFieldsSuffix
                    tone: tile.row.color
                }
                CategoryMetaChip {
                    visible: tile.row.warranty > 0
                    glyph: "\ue8e8"   // verified_user
                    label: tile.texts.catWarrantyPrefix + tile.row.warranty + tile.texts.catWarrantySuffix
                    tone: tile.row.color
                }
                CategoryMetaChip {
                    visible: tile.row.tracksUnits
                    glyph: "\uef6b"   // qr_code
                    label: tile.texts.catPerUnit
                    tone: tile.row.color
                }
                CategoryMetaChip {
                    visible: tile.row.swapEligible
                    glyph: "\ue8d4"   // swap_horiz
                    label: tile.texts.catSwap
                    tone: tile.row.color
                }
            }
        }
        CategorySelectionDot { objectName: "selectionDot"; selected: tile.row.selected; tone: tile.row.color }
    }
}
