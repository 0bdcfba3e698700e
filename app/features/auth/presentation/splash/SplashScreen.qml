import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// The first screen of every launch, dark in both themes: the painted
// background, the product mark in the centre (fading in over 900 ms, then
// breathing between 95 % and 105 % every 3 s) and the closing line at the
// bottom. It has no controls; SplashState decides where to go.
Item {
    id: screen
    objectName: "splashScreen"

    readonly property var texts: AppTexts.current
    property real entrance: Motion.animate ? 0 : 1
    property real breathe: 1

    SplashState {
        id: splash
        objectName: "splashState"
    }
    Component.onCompleted: {
        splash.attach(screen)
        splash.start()
    }

    NumberAnimation on entrance {
        running: Motion.animate
        from: 0
        to: 1
        duration: Motion.scaled(900)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Motion.easeOut
    }
    SequentialAnimation on breathe {
        running: Motion.animate
        loops: Animation.Infinite
        NumberAnimation { from: 0.95; to: 1.05; duration: Motion.scaled(3000); easing.type: Easing.BezierSpline; easing.bezierCurve: Motion.easeInOut }
        NumberAnimation { from: 1.05; to: 0.95; duration: Motion.scaled(3000); easing.type: Easing.BezierSpline; easing.bezierCurve: Motion.easeInOut }
    }

    Rectangle {
        anchors.fill: parent
        color: QiroPalette.night
    }

    // A painted item keeps its picture in a texture of its own, painted
    // again only when its size changes: the breathing above it never
    // repaints it.
    SplashBackground {
        anchors.fill: parent
    }

    // The mark fades in from nothing: the first frame shows none of it, so
    // with motion it is made once that frame is drawn (its typefaces and
    // text layout wait too). Without motion it shows on that frame.
    Loader {
        anchors.centerIn: parent
        active: !Motion.animate || splash.firstFrameDrawn
        sourceComponent: Component {
            Column {
                id: mark
                objectName: "splashMark"
                spacing: Theme.space.md
                opacity: screen.entrance
                scale: screen.breathe

                Item {
                    width: Theme.size.splashTile
                    height: Theme.size.splashTile
                    anchors.horizontalCenter: parent.horizontalCenter

                    // The soft shadow under the tile.
                    Rectangle {
                        anchors.fill: tile
                        anchors.topMargin: Theme.space.shadowDrop
                        anchors.margins: -Theme.radius.shadowSpread
                        radius: tile.radius + Theme.radius.shadowSpread
                        color: Theme.alpha(QiroPalette.black, 0.35)
                    }
                    Rectangle {
                        id: tile
                        anchors.fill: parent
                        radius: Theme.radius.logo
                        color: QiroPalette.navy
                        clip: true

                        // With motion the picture is read off the UI thread.
                        // The product name stands in only when there is no
                        // picture.
                        Image {
                            id: logo
                            anchors.fill: parent
                            source: splash.logoSource
                            asynchronous: Motion.animate
                            fillMode: Image.PreserveAspectCrop
                            visible: status === Image.Ready
                        }
                        QiroText {
                            anchors.centerIn: parent
                            visible: String(splash.logoSource) === "" || logo.status === Image.Error
                            text: screen.texts.authSplashLogoFallback
                            textStyle: Theme.heading2
                            color: Theme.accent
                        }
                    }
                }

                QiroText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: screen.texts.authSplashProductName
                    textStyle: Theme.style(Theme.fontHeading, 40, Font.Bold, 1.2)
                    color: Theme.white
                }
                QiroText {
                    objectName: "splashTagline"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: screen.texts.authSplashTagline
                    textStyle: Theme.bodyLarge
                    color: Theme.softOnDark
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Theme.size.accentBar
                    height: Theme.size.bar
                    radius: Theme.radius.bar
                    color: Theme.accent
                }
            }
        }
    }

    QiroText {
        objectName: "splashFooter"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space.xl
        width: Math.min(parent.width - 48, implicitWidth)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: screen.texts.authSplashFooter
        textStyle: Theme.bodySmall
        color: Theme.dimOnDark
    }
}
