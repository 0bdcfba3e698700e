import QtQuick
import Qiro.Design
import Qiro.Router

// One item of the navigation sidebar: icon and label on a rounded surface
// that the accent tints (10 %) while the item is selected.
Item {
    id: item

    required property string route
    required property string label
    required property string glyph
    required property bool outlined
    required property bool selected

    signal activated()

    objectName: "navItem:" + route
    implicitHeight: row.implicitHeight + 22 + 4

    Rectangle {
        id: surface
        anchors.fill: parent
        anchors.topMargin: Theme.space.xxs
        anchors.bottomMargin: Theme.space.xxs
        radius: Theme.sidebar.itemRadius
        color: item.selected ? Theme.alpha(Theme.accent, Theme.sidebar.selectedAlpha) : "transparent"
        Behavior on color {
            ColorAnimation { duration: RouterViews.navItemColorMs * Motion.factor }
        }
    }

    QiroPressable {
        anchors.fill: surface
        pressedScale: Theme.pressable.pressedScale
        onTapped: item.activated()

        Row {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.space.smd
            anchors.rightMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space.smd

            QiroIcon {
                glyph: item.glyph
                size: Theme.size.smallIcon
                variant: item.outlined ? "outlined" : "rounded"
                color: item.selected ? Theme.accent : Theme.grey
                anchors.verticalCenter: parent.verticalCenter
            }
            QiroText {
                objectName: "navLabel"
                width: row.width - 20 - row.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: item.label
                textStyle: Theme.style(Theme.fontBody, 14, item.selected ? Font.Bold : Font.Medium, 0)
                color: item.selected ? Theme.accent : (Theme.dark ? QiroPalette.nearWhite : QiroPalette.ink)
                // A long label (French ones above all) is set smaller to
                // fit the line rather than cut; only past the smallest size
                // is it cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.sidebar.labelMinSize
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
