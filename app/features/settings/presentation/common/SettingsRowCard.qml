import QtQuick
import Qiro.Design

// The card every settings row sits in: full width, radius 14, a thin border,
// 8 below; `content` is laid inside with the list padding.
Item {
    id: card
    default property alias content: inner.data
    property real innerHeight: inner.childrenRect.height
    width: parent ? parent.width : implicitWidth
    implicitHeight: box.height + Theme.settings.rowGap

    Rectangle {
        id: box
        width: card.width
        height: card.innerHeight + 2 * Theme.listItem.padding
        radius: Theme.settings.rowRadius
        color: Theme.settings.rowFill
        border.width: Theme.settings.rowBorder
        border.color: Theme.settings.rowBorderColor

        Item {
            id: inner
            x: Theme.listItem.padding
            y: Theme.listItem.padding
            width: box.width - 2 * Theme.listItem.padding
            height: card.innerHeight
        }
    }
}
