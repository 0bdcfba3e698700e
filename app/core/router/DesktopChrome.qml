import QtQuick
import Qiro.Design
import Qiro.Router

// The desktop chrome of a section screen. On a wide window (at least 900 px)
// a row of the navigation sidebar for `currentPath`, a 1 px divider and the
// screen taking the rest of the width; on a narrow window, or when not
// `wrapped`, the screen alone. A change between wide and narrow rebuilds it
// in the other form at once. A narrow window without the sidebar leaves a
// section page opened from it with nothing to go back to: a bar with a back
// button to the user's home then sits above the screen.
Item {
    id: chrome

    // The path the sidebar marks as selected.
    property string currentPath
    // Whether the page sits in the chrome at all.
    property bool wrapped: true
    // The window's width; the chrome fills the window, so its own width.
    property real windowWidth: width
    readonly property bool wide: RouterViews.isWide(windowWidth)
    readonly property bool showsSidebar: wrapped && wide
    default property alias content: area.data

    // The sidebar is read from its file when it is first shown, so that the
    // pages without it (the splash and sign-in screens) never load it.
    Loader {
        id: sidebar
        objectName: "desktopSidebar"
        active: chrome.showsSidebar
        visible: active
        width: RouterViews.sidebarWidth
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        // Built with its path already set, so that no item's selection
        // animates in; the path is followed from then on.
        Component.onCompleted: setSource("DesktopNavSidebar.qml", { currentPath: chrome.currentPath })
        onLoaded: item.currentPath = Qt.binding(() => chrome.currentPath)
    }

    Rectangle {
        id: divider
        visible: chrome.showsSidebar
        width: Theme.divider.thickness
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: sidebar.right
        color: Theme.divider.color
    }

    // Made only while it shows: the splash and the pages of a wide window
    // build no button (nor lay out its icon, whose typeface comes after the
    // first frame).
    Loader {
        id: wayHome
        objectName: "narrowWayHome"
        active: chrome.wrapped && !chrome.wide && Router.narrowWayHome !== ""
        visible: active
        height: active ? Theme.size.control : 0
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: Rectangle {
            color: Theme.appBar.background

            QiroBackButton {
                objectName: "narrowHomeButton"
                anchors.left: parent.left
                anchors.leftMargin: Theme.space.smd
                anchors.verticalCenter: parent.verticalCenter
                canGoBack: true
                onPressed: Router.goHome()
            }
        }
    }

    Item {
        id: area
        anchors.top: wayHome.bottom
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.left: chrome.showsSidebar ? divider.right : parent.left
    }
}
