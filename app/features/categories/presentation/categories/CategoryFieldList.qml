import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The category editor's intake fields: one row per field (icon, label, a
// dot when required, the type's name and a drag handle). A tap opens the
// field; dragging the handle moves the row, and the drop hands the editor
// the row's place and the gap it was dropped in, both counted before the
// move (the editor applies the gap rule).
Column {
    id: list

    required property var editor
    property color tone: CategoryStyle.accent
    property bool french: false
    property int dragFrom: -1
    property real dragShift: 0
    readonly property bool dragging: dragFrom >= 0

    signal openField(int index)

    spacing: Theme.space.sm

    // The gap the dragged row's centre lies in, counted before the move.
    function gapFor(from, centre) {
        let gap = 0
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && row.y + row.height / 2 < centre)
                ++gap
        }
        return gap
    }
    // Drops the row at `from` into `gap` (what the handle's drag ends with).
    function drop(from, gap) {
        Haptics.light()
        list.editor.moveField(from, gap)
    }

    Repeater {
        id: rows
        model: list.editor.fields
        delegate: QiroPressable {
            id: row
            required property var modelData
            required property int index
            objectName: "fieldRow_" + modelData.key
            width: list.width
            implicitHeight: rowContent.implicitHeight + 2 * Theme.space.smd
            pressedScale: 1
            z: list.dragFrom === index ? 1 : 0
            transform: Translate { y: list.dragFrom === row.index ? list.dragShift : 0 }
            onTapped: list.openField(index)

            Rectangle {
                anchors.fill: parent
                radius: CategoryStyle.picker.tileRadius
                color: Theme.card.color
                border.width: list.dragFrom === row.index ? CategoryStyle.picker.selectedBorder : Theme.card.borderWidth
                border.color: list.dragFrom === row.index ? list.tone : Theme.card.border
            }
            RowLayout {
                id: rowContent
                anchors.fill: parent
                anchors.margins: Theme.space.smd
                spacing: Theme.space.smd
                Rectangle {
                    implicitWidth: CategoryStyle.editor.fieldIcon
                    implicitHeight: implicitWidth
                    radius: CategoryStyle.picker.iconRadius
                    color: Theme.alpha(list.tone, CategoryStyle.editor.tintAlpha)
                    QiroIcon { anchors.centerIn: parent; glyph: Icons.categoryIconFor(row.modelData.iconKey); variant: "outlined"; size: Theme.size.smallIcon; color: list.tone }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.space.xxs
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.space.xs
                        QiroText {
                            objectName: "fieldRowLabel"
                            Layout.maximumWidth: rowContent.width - CategoryStyle.editor.fieldIcon - CategoryStyle.editor.handle - Theme.space.xl
                            elide: Text.ElideRight
                            text: list.french ? row.modelData.labelFr : row.modelData.labelEn
                            textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                        }
                        Rectangle {
                            visible: row.modelData.required
                            implicitWidth: CategoryStyle.input.requiredDot
                            implicitHeight: implicitWidth
                            radius: width / 2
                            color: CategoryStyle.accent
                        }
                        // Keeps the label and its dot at the start.
                        Item { Layout.fillWidth: true }
                    }
                    QiroText {
                        Layout.fillWidth: true
                        text: list.french ? row.modelData.typeLabelFr : row.modelData.typeLabelEn
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                    }
                }
                Item {
                    id: handle
                    objectName: "dragHandle_" + row.modelData.key
                    implicitWidth: CategoryStyle.editor.handle
                    implicitHeight: CategoryStyle.editor.handle
                    QiroIcon { anchors.centerIn: parent; glyph: "\ue945"; variant: "rounded"; size: Theme.size.icon; color: Theme.grey } // drag_indicator
                    DragHandler {
                        id: drag
                        target: null
                        xAxis.enabled: false
                        dragThreshold: 0
                        onActiveChanged: {
                            if (active) {
                                list.dragFrom = row.index
                                list.dragShift = 0
                                return
                            }
                            const from = list.dragFrom
                            const centre = row.y + row.height / 2 + list.dragShift
                            list.dragFrom = -1
                            list.dragShift = 0
                            if (from >= 0)
                                list.drop(from, list.gapFor(from, centre))
                        }
                        onTranslationChanged: if (active) list.dragShift = translation.y
                    }
                }
            }
        }
    }
}
