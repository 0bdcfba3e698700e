import QtQuick
import Qiro.Design

// The launcher icon (app/assets/launcher/icon.png), drawn in the design
// system's colours: an accent "Q" in Outfit on navy, over a ring of deep
// blue and a faint diamond in each corner. scripts/render-launcher-icon
// renders it at 512 × 512.
Rectangle {
    id: icon
    width: 512
    height: 512
    color: QiroPalette.navy

    Repeater {
        model: [[0.14, 0.14], [0.86, 0.14], [0.14, 0.86], [0.86, 0.86]]
        Rectangle {
            required property var modelData
            width: icon.width * 0.06
            height: width
            x: modelData[0] * icon.width - width / 2
            y: modelData[1] * icon.height - height / 2
            rotation: 45
            color: "transparent"
            border.width: icon.width * 0.006
            border.color: Theme.alpha(QiroPalette.white, 0.18)
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: icon.width * 0.72
        height: width
        radius: width / 2
        color: QiroPalette.deepBlue
    }

    Text {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -icon.height * 0.02
        text: "Q"
        color: QiroPalette.accent
        font.family: Theme.fontHeading
        font.weight: Font.Bold
        font.pixelSize: icon.height * 0.56
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: icon.height * 0.1
        width: icon.width * 0.16
        height: icon.height * 0.018
        radius: height / 2
        color: QiroPalette.accent
    }
}
