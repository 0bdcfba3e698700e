import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The red-tinted box under the phone row: the message in red small body
// text. It fades in over 200 ms and wobbles (a rotation of at most 5 degrees
// back and forth, 8 times a second) for 280 ms whenever a message appears.
Item {
    id: root

    property string message: ""

    Layout.fillWidth: true
    implicitHeight: message !== "" ? box.height : 0
    visible: message !== ""

    onMessageChanged: if (message !== "") reveal.restart()
    Component.onCompleted: if (message !== "") reveal.restart()

    Rectangle {
        id: box
        objectName: "signupErrorBox"
        width: parent.width
        height: label.implicitHeight + 24
        radius: Theme.radius.box
        color: Theme.alpha(Theme.error, 0.08)
        rotation: 0

        QiroText {
            id: label
            objectName: "signupErrorText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: Theme.space.smd
            wrapMode: Text.WordWrap
            textStyle: Theme.bodySmall
            color: Theme.error
            text: root.message
        }
    }

    SignupWobble {
        id: reveal
        target: box
    }
}
