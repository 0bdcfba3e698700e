import QtQuick
import QtQuick.Shapes
import Qiro.Design
import Qiro.Bloc
import Qiro.Maintenance

// Shown in place of the whole interface while the backend is in
// maintenance. Its poller checks the health endpoint at once and every 30 s
// and lowers the flag on a 200; the poll ends with the screen. On the
// diamond-grid backdrop, under a thin accent line: the badge, the title, the
// message, the status line (a spinner while a check runs, else a dim dot)
// and the button that checks at once.
MaintenanceBackdrop {
    id: screen
    objectName: "maintenanceScreen"

    readonly property QtObject look: Theme.maintenance
    property var texts: AppTexts.current

    HealthPoller {
        id: poller
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: screen.look.topLine
        color: Theme.accent
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * screen.look.sideMargin, screen.look.maxWidth)
        spacing: screen.look.gap

        Item {
            width: parent.width
            height: screen.look.badge + screen.look.badgeGap

            Rectangle {
                objectName: "maintenanceBadge"
                anchors.horizontalCenter: parent.horizontalCenter
                width: screen.look.badge
                height: screen.look.badge
                radius: screen.look.badgeRadius
                color: Theme.alpha(Theme.accent, screen.look.badgeFillAlpha)
                border.width: Theme.size.hairline
                border.color: Theme.alpha(Theme.accent, screen.look.badgeBorderAlpha)

                QiroIcon {
                    objectName: "maintenanceIcon"
                    anchors.centerIn: parent
                    glyph: Icons.engineering
                    size: screen.look.badgeIcon
                    color: Theme.accent
                }
            }
        }

        QiroText {
            objectName: "maintenanceTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: screen.texts.maintenanceTitle
            textStyle: screen.look.title
        }
        QiroText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.texts.maintenanceMessage
            textStyle: screen.look.message
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: screen.look.statusGap

            Item {
                width: screen.look.statusMark
                height: screen.look.statusMark
                anchors.verticalCenter: parent.verticalCenter

                Shape {
                    id: spinner
                    objectName: "maintenanceSpinner"
                    anchors.fill: parent
                    visible: poller.checking
                    layer.enabled: true
                    layer.samples: 4
                    ShapePath {
                        strokeColor: Theme.accent
                        strokeWidth: screen.look.spinnerStroke
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: spinner.width / 2
                            centerY: spinner.height / 2
                            radiusX: (spinner.width - screen.look.spinnerStroke) / 2
                            radiusY: (spinner.height - screen.look.spinnerStroke) / 2
                            startAngle: 0
                            sweepAngle: screen.look.spinnerSweep
                        }
                    }
                    RotationAnimator on rotation {
                        running: spinner.visible
                        from: 0
                        to: 360
                        duration: screen.look.spinnerTurnMs
                        loops: Animation.Infinite
                    }
                }
                Rectangle {
                    objectName: "maintenanceDot"
                    anchors.centerIn: parent
                    visible: !poller.checking
                    width: screen.look.statusDot
                    height: screen.look.statusDot
                    radius: width / 2
                    color: screen.look.dimDot
                }
            }
            QiroText {
                objectName: "maintenanceStatus"
                anchors.verticalCenter: parent.verticalCenter
                text: poller.checking ? screen.texts.maintenanceChecking
                                      : screen.texts.maintenanceCheckingEvery
                textStyle: screen.look.status
            }
        }
        QiroButton {
            objectName: "maintenanceRetry"
            width: parent.width
            label: screen.texts.maintenanceTryAgainNow
            isOutlined: true
            enabled: !poller.checking
            onPressed: poller.checkNow()
        }
    }
}
