import QtQuick
import QtTest
import Qiro.Design
import Qiro.Dashboard

// The home screens' two layouts at the 900 px breakpoint, shown without
// services (no store: the dashboard's title, the empty More lists).
TestCase {
    id: testCase
    name: "DashboardScreens"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    Component {
        id: ownerComponent
        DashboardScreen { height: 700 }
    }
    Component {
        id: salespersonComponent
        SalespersonDashboardScreen { height: 700 }
    }

    function find(root, name) {
        return findChild(root, name)
    }

    function test_ownerLayoutAtTheBreakpoint_data() {
        return [
            { tag: "899", width: 899, wide: false },
            { tag: "900", width: 900, wide: true }
        ]
    }
    function test_ownerLayoutAtTheBreakpoint(data) {
        const screen = createTemporaryObject(ownerComponent, testCase, { width: data.width })
        verify(screen)
        compare(screen.wide, data.wide)
        compare(find(screen, "dashboardSidebar").visible, data.wide)
        compare(find(screen, "dashboardBottomBar").visible, !data.wide)
        compare(find(screen, "dashboardTitle").text, "Dashboard")
    }

    function test_ownerNarrowToWideKeepsTheScreen() {
        const screen = createTemporaryObject(ownerComponent, testCase, { width: 600 })
        const body = find(screen, "dashboardBody")
        screen.width = 1200
        compare(find(screen, "dashboardBody"), body)
        verify(find(screen, "dashboardSidebar").visible)
        screen.width = 600
        verify(find(screen, "dashboardBottomBar").visible)
    }

    function test_salespersonLayoutAtTheBreakpoint_data() {
        return [
            { tag: "899", width: 899, wide: false },
            { tag: "900", width: 900, wide: true }
        ]
    }
    function test_salespersonLayoutAtTheBreakpoint(data) {
        const screen = createTemporaryObject(salespersonComponent, testCase, { width: data.width })
        verify(screen)
        compare(find(screen, "salespersonRail").visible, data.wide)
        compare(find(screen, "salespersonBottomBar").visible, !data.wide)
    }

    function test_salespersonPointOfSaleTabStandsInUntilBuilt() {
        const screen = createTemporaryObject(salespersonComponent, testCase, { width: 600 })
        const pos = find(screen, "salespersonPos")
        tryVerify(() => pos.item !== null)
        verify(pos.visible)
        screen.homeState.selectTab(1)
        verify(!pos.visible)
        verify(find(screen, "salespersonMore").visible)
        screen.homeState.selectTab(0)
        verify(pos.visible)
    }
}
