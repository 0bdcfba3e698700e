import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The message box under a sign-in field: the message in the error colour on
// a faint error-coloured box. It fades in over 200 ms and shakes once over
// 280 ms each time a message appears.
Item {
    id: root

    property string message: ""
    property real progress: 0
    readonly property bool shown: message !== ""

    Layout.fillWidth: true
    implicitHeight: shown ? box.implicitHeight : 0
    visible: shown
    opacity: 0

    onMessageChanged: {
        if (message === "")
            return
        opacity = 0
        fade.restart()
        shake.restart()
    }
    Component.onCompleted: if (shown) { fade.restart(); shake.restart() }

    NumberAnimation { id: fade; target: root; property: "opacity"; from: 0; to: 1; duration: Motion.scaled(Theme.duration.fade) }
    NumberAnimation {
        id: shake
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: Motion.scaled(Theme.duration.entrance)
        onFinished: root.progress = 0
    }

    Rectangle {
        id: box
        objectName: "errorBox"
        width: parent.width
        implicitHeight: text.implicitHeight + 24
        radius: Theme.input.radius
        color: Theme.alpha(Theme.error, 0.1)
        border.width: Theme.size.hairline
        border.color: Theme.alpha(Theme.error, 0.3)
        transform: Translate { x: Motion.shakeOffset(root.progress, Theme.shake.offset) }

        QiroText {
            id: text
            objectName: "errorMessage"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: Theme.space.smd
            wrapMode: Text.WordWrap
            textStyle: Theme.bodyMedium
            color: Theme.error
            text: root.message
        }
    }
}
