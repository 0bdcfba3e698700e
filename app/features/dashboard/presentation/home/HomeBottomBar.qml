import QtQuick
import Qiro.Design
import Qiro.Bloc

// The home screens' bottom navigation bar. `items`: labelKey, glyph,
// selectedGlyph, `outlined` (the unselected glyph is of the outlined
// family) and `circle` (the icon sits in a filled accent circle, selected
// or not).
Rectangle {
    id: bar

    required property var items
    property int currentIndex: 0
    signal tapped(int index)

    implicitHeight: DashboardTheme.barHeight
    color: Theme.bottomNav.background

    Rectangle {
        width: parent.width
        height: DashboardTheme.divider
        color: Theme.line
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: bar.items
            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                readonly property bool selected: index === bar.currentIndex
                objectName: "homeTab" + index
                width: bar.width / bar.items.length
                height: bar.height

                Column {
                    anchors.centerIn: parent
                    spacing: Theme.space.xxs
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Theme.size.icon + (slot.modelData.circle ? Theme.space.sm : 0)
                        height: width
                        radius: width / 2
                        color: slot.modelData.circle ? Theme.accent : "transparent"
                        QiroIcon {
                            anchors.centerIn: parent
                            glyph: slot.selected ? slot.modelData.selectedGlyph : slot.modelData.glyph
                            variant: !slot.selected && slot.modelData.outlined ? "outlined" : "filled"
                            size: slot.modelData.circle ? Theme.size.smallIcon : Theme.size.icon
                            color: slot.modelData.circle ? Theme.white
                                   : slot.selected ? Theme.bottomNav.selected : Theme.bottomNav.unselected
                        }
                    }
                    QiroText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: AppTexts.current[slot.modelData.labelKey] || ""
                        textStyle: Theme.caption
                        color: slot.selected ? Theme.bottomNav.selected : Theme.bottomNav.unselected
                    }
                }
                TapHandler { onTapped: bar.tapped(slot.index) }
            }
        }
    }
}
