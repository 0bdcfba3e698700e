import QtQuick
import Qiro.Design

// A message under PIN dots, centred in the error colour; it fades in over
// 200 ms and shakes once over 280 ms each time it appears.
Item {
    id: root

    property string message: ""
    property real progress: 0

    implicitHeight: message !== "" ? label.implicitHeight : 0
    visible: message !== ""

    onMessageChanged: {
        if (message === "")
            return
        label.opacity = 0
        fade.restart()
        shake.restart()
    }

    NumberAnimation { id: fade; target: label; property: "opacity"; from: 0; to: 1; duration: Motion.scaled(Theme.duration.fade) }
    NumberAnimation {
        id: shake
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: Motion.scaled(Theme.duration.entrance)
        onFinished: root.progress = 0
    }

    QiroText {
        id: label
        objectName: "messageText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textStyle: Theme.bodyMedium
        color: Theme.error
        text: root.message
        transform: Translate { x: Motion.shakeOffset(root.progress, Theme.shake.offset) }
    }
}
