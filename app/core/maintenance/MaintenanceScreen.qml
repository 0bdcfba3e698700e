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
    color: QiroPalette.midnight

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

        QiroText {
            objectName: "maintenanceTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTexts.current.maintenanceTitle
            textStyle: Theme.style(Theme.fontSerif, 26, Font.ExtraBold, 0, -0.5, Theme.white)
        }
        QiroText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: AppTexts.current.maintenanceMessage
            textStyle: Theme.style(Theme.fontSans, 14, Font.Normal, 1.55, undefined, Theme.dimOnDark)
        }
        QiroText {
            objectName: "maintenanceStatus"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: poller.checking ? AppTexts.current.maintenanceChecking
                                  : AppTexts.current.maintenanceCheckingEvery
            textStyle: Theme.style(Theme.fontMono, 11, Font.Normal, 0, undefined, Theme.dimOnDark)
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
