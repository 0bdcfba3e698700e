import QtQuick
import Qiro.Design

// A settings row with a title on the first line and a segmented single
// choice right-aligned on the second; a choice emits `chosen` with its value.
SettingsRowCard {
    id: row
    required property string icon
    required property string title
    // [{label, value}]
    required property var options
    required property string current

    signal chosen(string value)

    innerHeight: head.height + Theme.space.smd + segments.height

    Row {
        id: head
        spacing: Theme.space.row
        QiroIcon {
            glyph: row.icon
            size: Theme.settings.rowIcon
            color: Theme.grey
        }
        QiroText {
            text: row.title
            textStyle: Theme.label
            color: Theme.textOnSurface
        }
    }
    Row {
        id: segments
        anchors.right: parent.right
        anchors.top: head.bottom
        anchors.topMargin: Theme.space.smd
        spacing: Theme.space.xs

        Repeater {
            model: row.options
            QiroPressable {
                id: segment
                required property var modelData
                readonly property bool selected: modelData.value === row.current
                objectName: "choice_" + modelData.value
                width: label.implicitWidth + 2 * Theme.space.md
                height: Theme.size.panelIcon
                haptic: true
                onTapped: row.chosen(modelData.value)
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius.box
                    color: segment.selected ? Theme.accent : "transparent"
                    border.width: Theme.settings.rowBorder
                    border.color: segment.selected ? Theme.accent : Theme.settings.rowBorderColor
                }
                QiroText {
                    id: label
                    anchors.centerIn: parent
                    text: segment.modelData.label
                    textStyle: Theme.labelSmall
                    color: segment.selected ? Theme.white : Theme.textOnSurface
                }
            }
        }
    }
}
