import QtQuick
import QtQuick.Layouts
import QtMultimedia
import Qiro.Design
import Qiro.Bloc
import Qiro.Handsets

// The in-app camera page on black: the live preview (a spinner until the
// camera is ready, the error text in its place when it failed), the close
// button, and the shutter with the switch-camera button when there are two
// cameras or more. After a picture: the photo with "Retake" and "Use Photo".
Item {
    id: screen
    objectName: "inAppCameraScreen"

    property var texts: AppTexts.current
    // Set by tests and screenshots to start the camera themselves.
    property bool autoStart: true

    InAppCameraState {
        id: camera
        objectName: "inAppCameraState"
        videoSink: preview.videoSink
    }

    Component.onCompleted: if (autoStart) camera.start()

    Rectangle {
        anchors.fill: parent
        color: DeviceStyle.cameraBackground
    }

    // Camera view
    Item {
        anchors.fill: parent
        visible: camera.capturedFile === ""

        VideoOutput {
            id: preview
            objectName: "cameraPreview"
            anchors.fill: parent
            visible: camera.ready && camera.errorText === ""
            fillMode: VideoOutput.PreserveAspectFit
        }

        QiroDotLoader {
            objectName: "cameraSpinner"
            anchors.centerIn: parent
            visible: !camera.ready && camera.errorText === ""
            color: DeviceStyle.cameraForeground
            dotSize: Theme.size.loader * Theme.loading.dotFactor
            spacing: Theme.size.loader * Theme.loading.spacingFactor
        }

        ColumnLayout {
            objectName: "cameraError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
            visible: camera.errorText !== ""
            spacing: Theme.space.md

            QiroIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: DeviceStyle.glyphs.camera
                size: DeviceStyle.camera.errorIcon
                color: DeviceStyle.cameraForeground
            }
            QiroText {
                objectName: "cameraErrorText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: camera.errorText
                textStyle: Theme.bodyLarge
                color: DeviceStyle.cameraForeground
            }
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: DeviceStyle.camera.controlsBottom
            anchors.leftMargin: Theme.size.pageMargin
            anchors.rightMargin: Theme.size.pageMargin

            Item { Layout.fillWidth: true; Layout.preferredHeight: DeviceStyle.camera.shutterRing }

            QiroPressable {
                objectName: "shutterButton"
                implicitWidth: DeviceStyle.camera.shutterRing
                implicitHeight: DeviceStyle.camera.shutterRing
                onTapped: camera.capture()

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: DeviceStyle.camera.shutterRingWidth
                    border.color: DeviceStyle.cameraForeground
                    visible: !camera.capturing
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: DeviceStyle.camera.shutterDisc
                    height: DeviceStyle.camera.shutterDisc
                    radius: width / 2
                    color: DeviceStyle.cameraForeground
                    visible: !camera.capturing
                }
                QiroDotLoader {
                    anchors.centerIn: parent
                    visible: camera.capturing
                    color: DeviceStyle.cameraForeground
                    dotSize: Theme.size.loader * Theme.loading.dotFactor
                    spacing: Theme.size.loader * Theme.loading.spacingFactor
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: DeviceStyle.camera.shutterRing

                QiroPressable {
                    objectName: "switchCameraButton"
                    anchors.centerIn: parent
                    visible: camera.canSwitchCamera
                    implicitWidth: DeviceStyle.camera.roundButton
                    implicitHeight: DeviceStyle.camera.roundButton
                    onTapped: camera.switchCamera()

                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: DeviceStyle.cameraVeil
                    }
                    QiroIcon {
                        anchors.centerIn: parent
                        glyph: DeviceStyle.glyphs.switchCamera
                        size: Theme.size.icon
                        color: DeviceStyle.cameraForeground
                    }
                }
            }
        }
    }

    // Confirm view
    Item {
        objectName: "confirmView"
        anchors.fill: parent
        visible: camera.capturedFile !== ""

        Image {
            objectName: "capturedPhoto"
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            source: camera.capturedUrl
            cache: false
            asynchronous: true
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: DeviceStyle.camera.controlsBottom
            anchors.leftMargin: Theme.size.pageMargin
            anchors.rightMargin: Theme.size.pageMargin
            spacing: Theme.space.md

            QiroButton {
                objectName: "retakeButton"
                Layout.preferredWidth: 1
                label: screen.texts.cameraRetake
                isOutlined: true
                color: DeviceStyle.cameraForeground
                onPressed: camera.retake()
            }
            QiroButton {
                objectName: "usePhotoButton"
                Layout.preferredWidth: 1
                label: screen.texts.cameraUsePhoto
                color: DeviceStyle.camera.useFill
                onPressed: camera.usePhoto()
            }
        }
    }

    QiroPressable {
        objectName: "closeButton"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.leftMargin: Theme.space.md
        anchors.topMargin: DeviceStyle.camera.controlsTop
        implicitWidth: DeviceStyle.camera.roundButton
        implicitHeight: DeviceStyle.camera.roundButton
        onTapped: camera.close()

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: DeviceStyle.cameraVeil
        }
        QiroIcon {
            anchors.centerIn: parent
            glyph: DeviceStyle.glyphs.close
            size: Theme.size.icon
            color: DeviceStyle.cameraForeground
        }
    }
}
