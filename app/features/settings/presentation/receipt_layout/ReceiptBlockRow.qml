import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// One block of the layout: its icon and label, then a lock with "Always
// printed" for the three fixed blocks or a switch for the others, and on
// active rows a drag handle. Dragging the handle reports the rows moved
// (`dragged(steps)`), positive downwards.
Rectangle {
    id: row
    required property var block
    property real pitch: height
    signal toggled()
    signal dragged(int steps)

    readonly property bool active: block.active
    height: ReceiptLayoutTheme.rowHeight
    radius: ReceiptLayoutTheme.rowRadius
    color: Theme.settings.rowFill
    border.width: ReceiptLayoutTheme.rowBorder
    border.color: active ? Qt.alpha(Theme.accent, ReceiptLayoutTheme.activeBorderAlpha) : Theme.settings.rowBorderColor
    opacity: active ? 1 : ReceiptLayoutTheme.inactiveOpacity
    Behavior on opacity { NumberAnimation { duration: ReceiptLayoutTheme.rowChangeMs } }
    Behavior on border.color { ColorAnimation { duration: ReceiptLayoutTheme.rowChangeMs } }

    QiroIcon {
        id: glyph
        anchors.left: parent.left
        anchors.leftMargin: Theme.space.md
        anchors.verticalCenter: parent.verticalCenter
        glyph: row.block.icon
        size: Theme.settings.rowIcon
        color: row.active ? Theme.accent : Theme.grey
    }
    Column {
        anchors.left: glyph.right
        anchors.leftMargin: Theme.space.row
        anchors.right: trailing.left
        anchors.rightMargin: Theme.space.sm
        anchors.verticalCenter: parent.verticalCenter
        QiroText {
            width: parent.width
            text: row.block.label
            textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
            color: row.active ? Theme.textOnSurface : Theme.grey
            elide: Text.ElideRight
        }
        QiroText {
            visible: row.block.locked
            text: AppTexts.current.receiptLayoutAlwaysPrinted
            textStyle: Theme.caption
            color: Theme.grey
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: Theme.space.sm
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space.xs
        QiroIcon {
            visible: row.block.locked
            anchors.verticalCenter: parent.verticalCenter
            glyph: ReceiptLayoutIcons.lock
            size: Theme.settings.rowIcon
            color: Theme.grey
        }
        Basic.Switch {
            objectName: "blockSwitch_" + row.block.name
            visible: !row.block.locked
            anchors.verticalCenter: parent.verticalCenter
            checked: row.active
            palette.highlight: Theme.accent
            palette.dark: Theme.accent
            onToggled: row.toggled()
        }
        Item {
            id: handle
            objectName: "dragHandle_" + row.block.name
            visible: row.active
            width: Theme.size.smallIcon + Theme.space.md
            height: row.height
            QiroIcon {
                anchors.centerIn: parent
                glyph: ReceiptLayoutIcons.dragHandle
                size: Theme.settings.rowIcon
                color: Theme.grey
            }
            DragHandler {
                id: drag
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: {
                    if (!active) {
                        const steps = Math.round(translation.y / row.pitch)
                        row.z = 0
                        row.transform[0].y = 0
                        if (steps !== 0) row.dragged(steps)
                    } else {
                        row.z = 1
                    }
                }
                onTranslationChanged: if (active) row.transform[0].y = translation.y
            }
        }
    }
    transform: Translate { y: 0 }
}
