import QtQuick
import Qiro.Router

// A column that is at most `maxWidth` wide on a wide window, aligned to the
// top centre of the space it is given; on a narrow window its content takes
// the whole width. Screens pass 640 or 560.
Item {
    id: adaptive

    property real maxWidth: Theme.size.sheetMaxWidth
    // The window's width (the screens fill the window).
    property real windowWidth: width
    default property alias content: column.data

    Item {
        id: column
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: RouterViews.isWide(adaptive.windowWidth) ? Math.min(adaptive.width, adaptive.maxWidth) : adaptive.width
    }
}
