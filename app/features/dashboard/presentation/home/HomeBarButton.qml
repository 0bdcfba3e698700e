import QtQuick
import Qiro.Design

// A 36 x 36 app-bar button (bell, settings); `dot` shows the red dot.
QiroPressable {
    id: button

    required property string glyph
    property bool dot: false

    implicitWidth: DashboardTheme.barButton
    implicitHeight: DashboardTheme.barButton

    Rectangle {
        width: DashboardTheme.barButton
        height: DashboardTheme.barButton
        radius: DashboardTheme.barButtonRadius
        color: Theme.dark ? DashboardTheme.barButtonDark : DashboardTheme.barButtonLight
        QiroIcon {
            anchors.centerIn: parent
            glyph: button.glyph
            size: Theme.size.smallIcon
            color: Theme.textOnSurface
        }
        Rectangle {
            objectName: "unreadDot"
            visible: button.dot
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Theme.space.xsm
            width: DashboardTheme.dot
            height: DashboardTheme.dot
            radius: DashboardTheme.dot / 2
            color: DashboardTheme.dotColor
        }
    }
}
