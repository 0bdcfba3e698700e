import QtQuick
import Qiro.Design

// The stand-alone loader: accent dots of size/4 with size/6 between them,
// centred (callers use sizes 36, 24 and 22).
Item {
    id: root

    property real size: 36

    implicitWidth: dots.implicitWidth
    implicitHeight: dots.implicitHeight

    QiroDotLoader {
        id: dots
        anchors.centerIn: parent
        color: Theme.accent
        dotSize: root.size * Theme.loading.dotFactor
        spacing: root.size * Theme.loading.spacingFactor
    }
}
