import QtQuick
import QtTest
import Qiro.Bloc
import Qiro.Maintenance

TestCase {
    id: testCase
    name: "Shell"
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

    function test_maintenanceReplacesThePagesAndTheyComeBackAnew() {
        const root = createRoot()
        const firstStack = findChild(root, "pageStack")
        verify(firstStack !== null)
        verify(findChild(root, "maintenanceScreen") === null)

        MaintenanceCubit.enterMaintenance()
        tryVerify(() => findChild(root, "maintenanceScreen") !== null)
        tryVerify(() => findChild(root, "pageStack") === null, 5000, "no page is reachable during maintenance")
        const title = findChild(root, "maintenanceTitle")
        compare(title.text, AppTexts.current.maintenanceTitle)

        MaintenanceCubit.exitMaintenance()
        tryVerify(() => findChild(root, "pageStack") !== null)
        tryVerify(() => findChild(root, "maintenanceScreen") === null)
        verify(findChild(root, "pageStack") !== firstStack, "the pages are built anew")
        root.destroy()
    }

    function test_textsFollowTheLanguageTable() {
        compare(AppTexts.current.maintenanceTryAgainNow, "Try again now")
        compare(AppTexts.current.appTitle, "Qiro")
    }

    // The views' texts are read one at a time: every table of every feature
    // reads as in the whole table.
    function test_everyTextReadsAsInTheWholeTable() {
        const texts = AppTexts.current
        const table = AppTexts.inLanguage("en")
        const keys = Object.keys(table)
        verify(keys.length > 1000)
        for (const key of keys)
            compare(texts[key], table[key], key)
        compare(Object.keys(texts), keys)
        compare(texts.noSuchText, undefined)
    }
}
