import QtQuick
import Qiro.Design

// A badge: `label` in capitals (the tag's text style), Outfit 10 bold with
// letter spacing 1.2 in `color`, on a pill of `color` at 15 % alpha.
Item {
    id: root

    required property string label
    required property color color

    implicitWidth: text.implicitWidth + 2 * Theme.tag.paddingH
    implicitHeight: text.implicitHeight + 2 * Theme.tag.paddingV

    Rectangle {
        objectName: "tagPill"
        anchors.fill: parent
        radius: Theme.tag.radius
        color: Theme.alpha(root.color, Theme.tag.fillAlpha)
    }

    QiroText {
        id: text
        objectName: "tagLabel"
        anchors.centerIn: parent
        textStyle: Theme.tag.text
        color: root.color
        text: root.label
    }
}
