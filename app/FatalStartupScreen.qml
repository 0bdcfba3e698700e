import QtQuick
import Qiro.Design

// Shown instead of the application when local storage cannot be used at
// start-up: nothing else runs. The texts come from the start-up code in the
// device language; the button closes the application's window (as the user
// closing it would: the process ends), and its texts ask the user to
// relaunch it.
Rectangle {
    id: screen
    objectName: "fatalStartupScreen"
    implicitWidth: 1280
    implicitHeight: 720
    color: QiroPalette.night

    property string title
    property string message
    property string retryLabel

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
        spacing: Theme.space.mdl

        QiroIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: Icons.warning
            color: Theme.accent
            size: Theme.size.heroIcon
        }
        QiroText {
            objectName: "fatalTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.title
            textStyle: Theme.heading2
            color: Theme.white
        }
        QiroText {
            objectName: "fatalMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.message
            textStyle: Theme.bodyMedium
            color: Theme.softOnDark
        }
        QiroButton {
            objectName: "fatalRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            label: screen.retryLabel
            onPressed: screen.Window.window.close()
        }
    }
}
