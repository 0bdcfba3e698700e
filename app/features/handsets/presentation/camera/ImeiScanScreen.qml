import QtQuick
import QtQuick.Layouts
import QtMultimedia
import Qiro.Design
import Qiro.Bloc
import Qiro.Handsets

// The IMEI scanner: the camera's preview filling the page under a black top
// bar (back, "Scan IMEI", torch, switch camera), the aiming frame in the
// middle, and at the bottom the hint, the red box naming a barcode that is
// no IMEI, and "Enter it by hand instead". The state reads the frames and
// closes the page with the first valid IMEI.
Item {
    id: screen
    objectName: "imeiScanScreen"

    property var texts: AppTexts.current
    // The language of the texts the state finishes (set with `texts`).
    property bool french: LocaleCubit.french
    // Set by tests and screenshots to keep the camera off.
    property bool autoStart: true

    ImeiScanState {
        id: scan
        objectName: "imeiScanState"
        videoSink: preview.videoSink
        french: screen.french
    }

    Component.onCompleted: if (autoStart) scan.start()

    Rectangle {
        anchors.fill: parent
        color: DeviceStyle.cameraBackground
    }

    VideoOutput {
        id: preview
        objectName: "scanPreview"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        fillMode: VideoOutput.PreserveAspectCrop
    }

    QiroText {
        objectName: "noCameraText"
        anchors.centerIn: preview
        visible: scan.noCamera || scan.cameraFailed
        text: scan.noCamera ? screen.texts.imeiScanNoCamera : screen.texts.cameraStartFailed
        textStyle: Theme.bodyLarge
        color: DeviceStyle.cameraForeground
    }

    Rectangle {
        objectName: "aimingFrame"
        anchors.centerIn: preview
        width: DeviceStyle.scanner.frameWidth
        height: DeviceStyle.scanner.frameHeight
        radius: DeviceStyle.scanner.frameRadius
        color: "transparent"
        border.width: DeviceStyle.scanner.frameBorder
        border.color: DeviceStyle.scanner.frameColor
    }

    Rectangle {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: DeviceStyle.scanner.barHeight
        color: DeviceStyle.cameraBackground

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.space.sm
            anchors.rightMargin: Theme.space.sm
            spacing: Theme.space.sm

            QiroPressable {
                objectName: "backButton"
                implicitWidth: Theme.backButton.size
                implicitHeight: Theme.backButton.size
                onTapped: {
                    Haptics.light()
                    scan.close()
                }
                QiroIcon {
                    anchors.centerIn: parent
                    glyph: Icons.arrowBack
                    variant: "rounded"
                    size: Theme.size.icon
                    color: DeviceStyle.cameraForeground
                }
            }
            QiroText {
                Layout.fillWidth: true
                text: screen.texts.imeiScanTitle
                textStyle: Theme.appBar.title
                color: DeviceStyle.cameraForeground
            }
            QiroPressable {
                objectName: "torchButton"
                implicitWidth: Theme.backButton.size
                implicitHeight: Theme.backButton.size
                opacity: scan.torchSupported ? 1 : DeviceStyle.disabledOpacity
                onTapped: scan.toggleTorch()
                QiroIcon {
                    anchors.centerIn: parent
                    glyph: scan.torchOn ? DeviceStyle.glyphs.torchOn : DeviceStyle.glyphs.torchOff
                    size: Theme.size.icon
                    color: DeviceStyle.cameraForeground
                }
            }
            QiroPressable {
                objectName: "switchCameraButton"
                implicitWidth: Theme.backButton.size
                implicitHeight: Theme.backButton.size
                opacity: scan.canSwitchCamera ? 1 : DeviceStyle.disabledOpacity
                onTapped: scan.switchCamera()
                QiroIcon {
                    anchors.centerIn: parent
                    glyph: DeviceStyle.glyphs.switchCamera
                    size: Theme.size.icon
                    color: DeviceStyle.cameraForeground
                }
            }
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: DeviceStyle.scanner.sideMargin
        anchors.rightMargin: DeviceStyle.scanner.sideMargin
        anchors.bottomMargin: DeviceStyle.scanner.bottomMargin
        spacing: Theme.space.smd

        QiroText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.texts.imeiScanHint
            textStyle: Theme.bodyMedium
            color: DeviceStyle.cameraForeground
        }

        Rectangle {
            objectName: "rejectedBox"
            Layout.fillWidth: true
            visible: scan.hasRejected
            implicitHeight: rejectedText.implicitHeight + 2 * Theme.space.smd
            radius: Theme.radius.box
            color: DeviceStyle.scanner.rejectedFill

            QiroText {
                id: rejectedText
                objectName: "rejectedText"
                anchors.fill: parent
                anchors.margins: Theme.space.smd
                wrapMode: Text.WordWrap
                text: scan.rejectedText
                textStyle: Theme.bodyMedium
                color: DeviceStyle.cameraForeground
            }
        }

        QiroButton {
            objectName: "byHandButton"
            label: screen.texts.imeiScanByHand
            isOutlined: true
            color: DeviceStyle.cameraForeground
            onPressed: scan.close()
        }
    }
}
