import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Router
import Qiro.Bloc

// The navigation sidebar of wide windows: the product name and the current
// store's name, the items that the store and the user's permissions allow
// (SidebarModel), and Settings in the foot. The facts are read again when
// the store or the session changes. 250 px wide, navy in the dark
// theme and white in the light one.
Rectangle {
    id: sidebar

    property string currentPath

    implicitWidth: RouterViews.sidebarWidth
    color: Theme.dark ? QiroPalette.navy : QiroPalette.white

    SidebarModel {
        id: items
        currentPath: sidebar.currentPath
    }

    // A sign-in or sign-out changes the stored employee id: read the facts
    // again (store changes are followed by the model itself).
    Connections {
        target: Router
        function onRefreshed() { items.reload() }
    }

    Column {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        topPadding: Theme.sidebar.headerTop
        bottomPadding: Theme.sidebar.headerBottom
        leftPadding: Theme.sidebar.headerSide
        rightPadding: Theme.sidebar.headerSide
        spacing: Theme.space.xxs

        QiroText {
            objectName: "sidebarProductName"
            text: AppTexts.current.routerProductName
            textStyle: Theme.heading2
            color: Theme.accent
        }
        QiroText {
            objectName: "sidebarStoreName"
            visible: items.storeName !== ""
            width: header.width - header.leftPadding - header.rightPadding
            text: items.storeName
            textStyle: Theme.caption
            color: Theme.grey
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Rectangle {
        id: topDivider
        anchors.top: header.bottom
        width: parent.width
        height: Theme.divider.thickness
        color: Theme.divider.color
    }

    ListView {
        id: list
        objectName: "sidebarItems"
        anchors.top: topDivider.bottom
        anchors.bottom: footDivider.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.sidebar.inset
        anchors.rightMargin: Theme.sidebar.inset
        topMargin: Theme.space.sm
        bottomMargin: Theme.space.sm
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // More items than the height holds (a window 720 high): the list
        // scrolls, and a bar in the sidebar's right inset stays in view to say so.
        Basic.ScrollBar.vertical: Basic.ScrollBar {
            objectName: "sidebarScrollBar"
            parent: sidebar
            x: sidebar.width - width
            y: list.y
            height: list.height
            width: Theme.sidebar.inset
            policy: list.contentHeight + list.topMargin + list.bottomMargin > list.height + 0.5
                    ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AlwaysOff
        }
        model: items
        delegate: DesktopNavItem {
            id: entry
            required property bool foot
            required property int index
            width: list.width
            visible: !foot
            height: foot ? 0 : implicitHeight
            onActivated: items.activate(route)
            // The selected item is scrolled into view (a section opened from
            // elsewhere, a window too low for every item).
            function reveal() { if (entry.selected && !entry.foot) Qt.callLater(() => list.positionViewAtIndex(entry.index, ListView.Contain)) }
            onSelectedChanged: reveal()
            Component.onCompleted: reveal()
        }
    }

    Rectangle {
        id: footDivider
        anchors.bottom: footArea.top
        width: parent.width
        height: Theme.divider.thickness
        color: Theme.divider.color
    }

    Column {
        id: footArea
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        topPadding: Theme.space.sm
        bottomPadding: Theme.space.sm
        leftPadding: Theme.sidebar.inset
        rightPadding: Theme.sidebar.inset

        // Only the foot's items are built here.
        Repeater {
            model: items
            delegate: Loader {
                id: footEntry
                required property bool foot
                required property string route
                required property string label
                required property string glyph
                required property bool outlined
                required property bool selected
                active: foot
                visible: foot
                width: footArea.width - footArea.leftPadding - footArea.rightPadding
                height: foot ? implicitHeight : 0
                sourceComponent: Component {
                    DesktopNavItem {
                        route: footEntry.route
                        label: footEntry.label
                        glyph: footEntry.glyph
                        outlined: footEntry.outlined
                        selected: footEntry.selected
                        onActivated: items.activate(route)
                    }
                }
            }
        }
    }
}
