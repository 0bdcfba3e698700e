import QtQuick
import QtTest
import Qiro.Router

TestCase {
    id: testCase
    name: "RootView"
    width: 1280
    height: 720
    when: windowShown

    Item {
        id: host
        width: 1280
        height: 720
    }

    function createRoot() {
        const component = Qt.createComponent("qrc:/Qiro/App/Root.qml")
        compare(component.status, Component.Ready, component.errorString())
        const root = component.createObject(host, { "anchors.fill": host })
        verify(root !== null)
        return root
    }

    // The root starts on the router's first page, the splash route "/": the
    // splash screen, or the placeholder naming the route while it is missing.
    function test_rootStartsAtTheSplashRoute() {
        const root = createRoot()
        compare(root.width, 1280)
        compare(root.height, 720)
        compare(Router.currentPath, "/")
        compare(Router.windowWidth, 1280)
        const stack = findChild(root, "pageStack")
        verify(stack !== null)
        compare(stack.depth, 1)
        const page = stack.currentItem
        compare(page.route.path, "/")
        verify(page.screen !== null)
        const source = page.route.source
        verify(source.endsWith("/SplashScreen.qml") || source.endsWith("/PlaceholderScreen.qml"), source)
        root.destroy()
    }

    // The stack follows the router: push and pop, then go replacing it.
    function test_stackFollowsTheRouter() {
        const root = createRoot()
        const stack = findChild(root, "pageStack")
        Router.pushTo("/no/such/page")
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        compare(findChild(stack.currentItem, "notFoundLocation").text, "/no/such/page")
        Router.popPage()
        tryCompare(stack, "depth", 1)
        Router.goTo("/legal/terms")
        tryCompare(stack, "busy", false)
        compare(stack.depth, 1)
        compare(findChild(stack.currentItem, "legalTitle").text, "Terms of Service")
        Router.goTo("/")
        tryCompare(stack, "busy", false)
        root.destroy()
    }
}
