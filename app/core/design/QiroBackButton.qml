import QtQuick
import Qiro.Design

// The back button: a 40 × 40 tile (radius 12) with the rounded back arrow.
// Where there is no page to go back to (`canGoBack` false) it takes no
// space and shows nothing. A tap plays the light haptic and emits `pressed`;
// it never navigates by itself.
QiroPressable {
    id: root

    required property bool canGoBack

    signal pressed()

    visible: canGoBack
    implicitWidth: canGoBack ? Theme.backButton.size : 0
    implicitHeight: canGoBack ? Theme.backButton.size : 0
    width: implicitWidth
    height: implicitHeight
    onTapped: {
        Haptics.light()
        root.pressed()
    }

    Rectangle {
        width: Theme.backButton.size
        height: Theme.backButton.size
        radius: Theme.backButton.radius
        color: Theme.backButton.fill

        QiroIcon {
            anchors.centerIn: parent
            glyph: Icons.arrowBack
            variant: "rounded"
            size: Theme.backButton.iconSize
            color: Theme.backButton.icon
        }
    }
}
