import QtQuick
import QtTest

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

    function test_rootShowsTheProductName() {
        const component = Qt.createComponent("qrc:/Qiro/App/Root.qml")
        compare(component.status, Component.Ready, component.errorString())
        const root = component.createObject(host, { "anchors.fill": host })
        verify(root !== null)
        compare(root.width, 1280)
        compare(root.height, 720)
        const label = findChild(root, "productName")
        verify(label !== null)
        compare(label.text, "Qiro")
        root.destroy()
    }
}
