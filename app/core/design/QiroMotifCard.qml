import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A rounded card with a faint line drawing in one corner (see MotifPainter):
// fill `color`, the motif in `inkColor` at 8 % alpha (left out on light
// cards), an optional border, and the content inside `padding`.
Item {
    id: root

    default property alias content: inner.data
    property color color: Theme.motifCard.color
    property color inkColor: Theme.accent
    property int motif: MotifPainter.Coin
    property int corner: MotifPainter.TopRight
    property real radius: Theme.motifCard.radius
    property real padding: Theme.motifCard.padding
    property real borderWidth: 0
    property color borderColor: "transparent"

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding
    Layout.fillWidth: true

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.color
    }

    MotifPainter {
        objectName: "motif"
        anchors.fill: parent
        motif: root.motif
        corner: root.corner
        inkColor: root.inkColor
        cardColor: root.color
        radius: root.radius
    }

    Rectangle {
        anchors.fill: parent
        visible: root.borderWidth > 0
        radius: root.radius
        color: "transparent"
        border.width: root.borderWidth
        border.color: root.borderColor
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
