import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Dashboard

// The owner's home: an app bar with the current store (opening the store
// picker), the bell and the settings button over the dashboard body. From
// 900 px the navigation sidebar sits on the left; below, the three pages
// (Dashboard, a never-shown slot for the point of sale, More) stay alive
// side by side over a bottom bar.
Rectangle {
    id: screen

    // The body's layout, read from the width itself (see DashboardBody.layout);
    // whether the screen is wide follows from it.
    readonly property string bodyLayout: width <= 0 ? "" : width >= DashboardTheme.breakpoint ? "wide" : "narrow"
    readonly property bool wide: bodyLayout === "wide"
    readonly property alias homeState: home

    color: Theme.scaffold

    DashboardScreenState { id: home }

    Component.onCompleted: home.attach(screen)

    // What the first frame does not show (the More tab, the store picker) is
    // built once the page has been drawn (the More tab between frames).
    WhenDrawn { id: later }

    DesktopNavSidebar {
        id: sidebar
        objectName: "dashboardSidebar"
        visible: screen.wide
        currentPath: "/dashboard"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: visible ? implicitWidth : 0
    }
    Rectangle {
        id: sideRule
        visible: screen.wide
        anchors.left: sidebar.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: visible ? DashboardTheme.divider : 0
        color: Theme.line
    }

    Item {
        id: main
        anchors.left: sideRule.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bottomBar.top

        Item {
            id: appBar
            width: parent.width
            height: DashboardTheme.appBarHeight

            Item {
                id: title
                anchors.centerIn: parent
                width: titleRow.implicitWidth
                height: parent.height
                Row {
                    id: titleRow
                    anchors.centerIn: parent
                    spacing: Theme.space.sm
                    QiroIcon {
                        visible: home.hasStore
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: home.storeGlyph
                        size: DashboardTheme.titleIcon
                        color: Theme.accent
                    }
                    QiroText {
                        objectName: "dashboardTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: home.hasStore ? home.storeName : AppTexts.current.dashboardTabDashboard
                        textStyle: Theme.heading4
                        color: Theme.textOnSurface
                    }
                    QiroIcon {
                        visible: home.hasStore
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue5c5"
                        size: Theme.size.icon
                        color: Theme.textOnSurface
                    }
                }
                TapHandler {
                    enabled: home.hasStore
                    onTapped: {
                        Haptics.light()
                        picker.active = true
                        picker.item.open()
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: Theme.space.md
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space.sm
                HomeBarButton {
                    objectName: "bellButton"
                    glyph: "\ue7f4"
                    dot: home.unreadDot
                    onTapped: home.openNotifications()
                }
                HomeBarButton {
                    objectName: "settingsButton"
                    glyph: "\ue8b8"
                    onTapped: home.openSettings()
                }
            }
        }

        Item {
            id: pages
            anchors.top: appBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            DashboardBody {
                objectName: "dashboardBody"
                anchors.fill: parent
                visible: screen.wide || home.currentTab === 0
                screen: home
                wide: screen.wide
                layout: screen.bodyLayout
            }
            Item {
                // The point of sale opens as a page of its own; this slot is never shown.
                anchors.fill: parent
                visible: false
            }
            Loader {
                readonly property bool shown: !screen.wide && home.currentTab === 2
                anchors.fill: parent
                active: shown || later.drawn
                // Hidden, it is built between frames; shown, at once.
                asynchronous: !shown
                visible: shown
                sourceComponent: Component {
                    OwnerMorePage { objectName: "ownerMorePage" }
                }
            }
        }
    }

    HomeBottomBar {
        id: bottomBar
        objectName: "dashboardBottomBar"
        visible: !screen.wide
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? implicitHeight : 0
        currentIndex: home.currentTab
        items: [
            { labelKey: "dashboardTabDashboard", glyph: "\ue871", outlined: true, selectedGlyph: "\ue871", circle: false },
            { labelKey: "dashboardTabPos", glyph: "\uf17e", selectedGlyph: "\uf17e", circle: true },
            { labelKey: "dashboardTabMore", glyph: "\ue9b0", selectedGlyph: "\ue5c3", circle: false }
        ]
        onTapped: (index) => home.selectTab(index)
    }

    Loader {
        id: picker
        active: later.drawn
        sourceComponent: Component {
            StorePickerSheet {
                objectName: "storePicker"
                parent: picker.parent
                screen: home
            }
        }
    }
}
