import QtQuick
import QtQuick.Templates as T
import Qiro.Design

// Holds the application's content and shows its snack bars: one at a time,
// floating 16 from the bottom and sides, radius 14, the message in white
// body text, for 3 seconds each (see SnackBar.show).
//
// Sheets and dialogs are popups, drawn in the window's popup layer above
// the content: the bar is drawn in that layer too, above every sheet, so
// that a message raised while a sheet is open shows over it. It takes no
// click: what lies beneath it does.
SnackBarHost {
    id: host

    default property alias content: holder.data

    // A message on screen reads again in the new language at a switch.
    language: Texts.language

    // The message's text is made when the first message shows: the bar is
    // hidden until then, and its typeface need not be loaded for the first
    // frame.
    onShowingChanged: if (showing) message.active = true

    // The popup layer is the window's: the bar moves to it once the host is
    // in a window.
    Window.onWindowChanged: bar.parent = Window.window ? T.Overlay.overlay : host
    Component.onCompleted: if (Window.window) bar.parent = T.Overlay.overlay

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        id: bar
        objectName: "snackBar"
        z: Theme.snackBar.layer
        // Out of the way of pointer events, which reach the sheet or the screen beneath.
        enabled: false
        x: Theme.snackBar.margin
        y: host.height - height - Theme.snackBar.margin
        width: Math.max(0, host.width - 2 * Theme.snackBar.margin)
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
