import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A card as wide as its layout gives it: fill navy / white, radius 16,
// `padding` inside (20 by default). Its border is 0.5 px of the theme's line
// colour, or 1 px of `accentColor` at 25 % alpha when an accent is given.
Rectangle {
    id: root

    default property alias content: inner.data
    property real padding: Theme.card.padding
    property var accentColor: undefined

    readonly property bool accented: accentColor !== undefined && accentColor !== null

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding
    Layout.fillWidth: true
    color: Theme.card.color
    radius: Theme.card.radius
    border.width: accented ? Theme.card.accentBorderWidth : Theme.card.borderWidth
    border.color: accented ? Theme.alpha(accentColor, Theme.card.accentBorderAlpha) : Theme.card.border

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
