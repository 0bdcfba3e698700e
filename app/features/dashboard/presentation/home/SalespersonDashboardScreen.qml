import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// The salesperson's home: the point of sale (embedded, without a back
// button) and the More tab, both kept alive. From 900 px a navigation rail
// sits on the left; below, a bottom bar.
Rectangle {
    id: screen

    readonly property bool wide: width >= DashboardTheme.breakpoint
    readonly property alias homeState: home
    readonly property url posSource: "qrc:/Qiro/Pos/PosScreen.qml"
    readonly property url placeholderSource: "qrc:/Qiro/Router/PlaceholderScreen.qml"

    color: Theme.scaffold

    SalespersonHomeState { id: home }

    Component.onCompleted: {
        home.attach(screen)
        pos.setSource(screen.posSource, { embedded: true })
    }

    readonly property var tabs: [
        { labelKey: "dashboardTabPos", glyph: "\uf17e", selectedGlyph: "\uf17e", circle: true },
        { labelKey: "dashboardTabMore", glyph: "\ue9b0", selectedGlyph: "\ue5c3", circle: false }
    ]

    Column {
        id: rail
        objectName: "salespersonRail"
        visible: screen.wide
        width: visible ? DashboardTheme.railWidth : 0
        anchors.left: parent.left
        anchors.top: parent.top
        topPadding: Theme.space.xl
        spacing: Theme.space.lg
        Repeater {
            model: screen.tabs
            delegate: Column {
                id: destination
                required property var modelData
                required property int index
                readonly property bool selected: index === home.currentTab
                width: rail.width
                spacing: Theme.space.xs
                QiroIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    glyph: destination.selected ? destination.modelData.selectedGlyph : destination.modelData.glyph
                    color: destination.selected ? Theme.accent : Theme.grey
                }
                QiroText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: AppTexts.current[destination.modelData.labelKey] || ""
                    textStyle: Theme.caption
                    color: destination.selected ? Theme.accent : Theme.grey
                }
                TapHandler { onTapped: home.selectTab(destination.index) }
            }
        }
    }
    Rectangle {
        id: railRule
        visible: screen.wide
        anchors.left: rail.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: visible ? DashboardTheme.divider : 0
        color: Theme.line
    }

    Item {
        id: pages
        anchors.left: railRule.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bottomBar.top

        Loader {
            id: pos
            objectName: "salespersonPos"
            anchors.fill: parent
            visible: home.currentTab === 0
            onStatusChanged: {
                // Until the point of sale is built, its placeholder stands in.
                if (status === Loader.Error)
                    pos.setSource(screen.placeholderSource, { routePattern: "/pos", location: "/pos" })
            }
        }
        SalespersonMorePage {
            objectName: "salespersonMore"
            anchors.fill: parent
            visible: home.currentTab === 1
            homeState: home
        }
    }

    HomeBottomBar {
        id: bottomBar
        objectName: "salespersonBottomBar"
        visible: !screen.wide
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? implicitHeight : 0
        currentIndex: home.currentTab
        items: screen.tabs
        onTapped: (index) => home.selectTab(index)
    }
}
