import QtQuick
import Qiro.Design

// Holds the application's content and shows its snack bars: one at a time,
// floating 16 from the bottom and sides, radius 14, the message in white
// body text, for 3 seconds each (see SnackBar.show).
SnackBarHost {
    id: host

    default property alias content: holder.data

    // The message's text is made when the first message shows: the bar is
    // hidden until then, and its typeface need not be loaded for the first
    // frame.
    onShowingChanged: if (showing) message.active = true

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        id: bar
        objectName: "snackBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.snackBar.margin
        height: message.implicitHeight + 2 * Theme.snackBar.padding
        radius: Theme.snackBar.radius
        color: host.showing ? host.backgroundColor : "transparent"
        opacity: host.showing ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: Motion.scaled(Theme.snackBar.fadeMs) }
        }

        Loader {
            id: message
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: Theme.snackBar.padding
            active: false
            sourceComponent: QiroText {
                objectName: "snackMessage"
                wrapMode: Text.WordWrap
                textStyle: Theme.bodyMedium
                color: Theme.white
                text: host.message
            }
        }
    }
}
