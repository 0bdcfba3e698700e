import QtQuick
import Qiro.Design
import Qiro.Router

// One page of the router's stack: builds the page's QML file with its
// initial properties and, when the route asks for it, puts it in the desktop
// chrome beside the navigation sidebar. A screen that fails to build (a
// missing required property, an error in its file) is replaced by the
// friendly error panel.
Item {
    id: page

    // The router's page map: source, properties, chromePath, location, ...
    required property var route
    readonly property Item screen: content.item

    DesktopChrome {
        id: chrome
        anchors.fill: parent
        currentPath: page.route.chromePath
        wrapped: page.route.chromePath !== ""

        Item {
            id: content
            anchors.fill: parent
            property Item item: null
        }
    }

    Component.onCompleted: {
        const component = Qt.createComponent(page.route.source)
        let item = null
        if (component.status === Component.Ready)
            item = component.createObject(content, page.route.properties)
        else
            console.warn("[router] " + page.route.source + ": " + component.errorString())
        // The panel is read from its file only when a screen fails, so that
        // a page that builds never loads it.
        if (item === null)
            item = Qt.createComponent("RouteErrorPanel.qml").createObject(content)
        item.anchors.fill = content
        content.item = item
    }
}
