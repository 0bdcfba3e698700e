import QtQuick
import Qiro.Design
import Qiro.Router

// The friendly error panel that replaces a page which failed to build (an
// extra of the wrong type, a missing required extra, a screen whose file has
// an error). In the device's language.
Rectangle {
    objectName: "routeErrorPanel"
    color: QiroPalette.lightSubtle

    Column {
        anchors.centerIn: parent
        spacing: Theme.space.smd

        QiroIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: RouterViews.errorGlyph
            size: Theme.size.panelIcon
            color: Theme.accent
        }
        QiroText {
            objectName: "routeErrorText"
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: RouterViews.friendlyError
            textStyle: Theme.bodySmall
            color: Theme.grey
        }
    }
}
