import QtQuick
import Qiro.Design

// The picker's selection mark: a circle filled with the category's colour
// and a white check when selected, an empty ring otherwise.
Rectangle {
    id: dot

    property bool selected: false
    property color tone: CategoryStyle.accent

    width: CategoryStyle.picker.dot
    height: width
    radius: width / 2
    color: selected ? tone : "transparent"
    border.width: selected ? 0 : Theme.size.hairline * 1.5
    border.color: Theme.line
    Behavior on color { ColorAnimation { duration: Motion.scaled(CategoryStyle.picker.dotMs) } }
    QiroIcon {
        anchors.centerIn: parent
        glyph: "\ue5ca"   // check
        variant: "rounded"
        size: dot.width - Theme.space.sm
        color: Theme.white
        scale: dot.selected ? 1 : 0
        Behavior on scale { NumberAnimation { duration: Motion.scaled(CategoryStyle.picker.dotMs) } }
    }
}
