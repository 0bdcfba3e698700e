import QtQuick
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design

// Three chips of equal width for "cash", "momo_mtn" and "momo_orange"; the
// selected one is outlined and tinted in the accent colour.
RowLayout {
    id: chips
    property string selected: "cash"
    property var texts: AppTexts.current
    signal chosen(string method)
    spacing: Theme.space.sm

    Repeater {
        model: [
            { id: "cash", label: chips.texts.custCash },
            { id: "momo_mtn", label: chips.texts.custMtn },
            { id: "momo_orange", label: chips.texts.custOrange }
        ]
        delegate: QiroPressable {
            id: chip
            required property var modelData
            readonly property bool isOn: chips.selected === modelData.id
            objectName: "methodChip_" + modelData.id
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: Theme.customers.chipHeight
            onTapped: {
                Haptics.selection()
                chips.chosen(modelData.id)
            }
            Rectangle {
                anchors.fill: parent
                radius: Theme.radius.box
                color: chip.isOn ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.customers.chipTint) : "transparent"
                border.width: chip.isOn ? Theme.customers.chipBorderSelected : Theme.customers.chipBorder
                border.color: chip.isOn ? Theme.accent : Theme.customers.mutedGrey
                Behavior on color { ColorAnimation { duration: Theme.customers.chipMs } }
                QiroText {
                    anchors.fill: parent
                    anchors.margins: Theme.space.xs
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: chip.modelData.label
                    textStyle: Theme.labelSmall
                    color: chip.isOn ? Theme.accent : Theme.grey
                }
            }
        }
    }
}
