import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Maintenance

// Shown in place of the whole interface while the backend is in
// maintenance. Its poller checks the health endpoint at once and every 30 s
// and lowers the flag on a 200; the poll ends with the screen.
Rectangle {
    id: screen
    objectName: "maintenanceScreen"
    color: "#0A0A0F"

    HealthPoller {
        id: poller
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 2
        color: Theme.accent
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16

        Text {
            objectName: "maintenanceTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTexts.current.maintenanceTitle
            color: "white"
            font.family: "PlayfairDisplay"
            font.pixelSize: 26
            font.weight: 800
            font.letterSpacing: -0.5
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: AppTexts.current.maintenanceMessage
            color: Qt.rgba(1, 1, 1, 0.5)
            font.family: "DMSans"
            font.pixelSize: 14
            lineHeight: 1.55
        }
        Text {
            objectName: "maintenanceStatus"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: poller.checking ? AppTexts.current.maintenanceChecking
                                  : AppTexts.current.maintenanceCheckingEvery
            color: Qt.rgba(1, 1, 1, 0.5)
            font.family: "DMMono"
            font.pixelSize: 11
        }
        QiroButton {
            objectName: "maintenanceRetry"
            width: parent.width
            label: AppTexts.current.maintenanceTryAgainNow
            isOutlined: true
            enabled: !poller.checking
            onPressed: poller.checkNow()
        }
    }
}
