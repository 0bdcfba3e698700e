import QtQuick
import QtTest
import Qiro.Design
import Qiro.Router

TestCase {
    id: testCase
    name: "RouterViews"
    width: 1280
    height: 720
    when: windowShown
    visible: true   // the views under test take pointer events

    Component {
        id: chromeComponent
        DesktopChrome {
            height: 720
            Rectangle {
                objectName: "screen"
                anchors.fill: parent
            }
        }
    }

    Component {
        id: navItemComponent
        DesktopNavItem {
            width: 250 - 2 * 10   // the sidebar less its insets
            route: "/change-iou/pending"
            glyph: ""
            outlined: true
            selected: false
        }
    }

    Component {
        id: pageComponent
        RoutePage {
            width: 1280
            height: 720
        }
    }

    // The page of the router's current location, built as the root view builds it.
    function pageOf(location, extra) {
        Router.goTo(location, extra)
        const pages = Router.pages()
        const page = createTemporaryObject(pageComponent, testCase, { route: pages[pages.length - 1] })
        verify(page !== null)
        return page
    }

    function test_sidebarFromTheBreakpoint_data() {
        return [
            { tag: "900 is wide", width: 900, wrapped: true, sidebar: true },
            { tag: "899.9 is narrow", width: 899.9, wrapped: true, sidebar: false },
            { tag: "not wrapped", width: 1280, wrapped: false, sidebar: false },
        ]
    }
    function test_sidebarFromTheBreakpoint(data) {
        const chrome = createTemporaryObject(chromeComponent, testCase,
                                             { width: data.width, wrapped: data.wrapped, currentPath: "/pos" })
        const sidebar = findChild(chrome, "desktopSidebar")
        compare(sidebar.active, data.sidebar)
        const screen = findChild(chrome, "screen")
        compare(screen.width, data.sidebar ? data.width - 251 : data.width)
        if (data.sidebar) {
            compare(sidebar.item.width, 250)
            verify(findChild(sidebar.item, "navItem:/pos").selected)
            verify(!findChild(sidebar.item, "navItem:/inventory").selected)
            verify(findChild(sidebar.item, "navItem:/settings") !== null)
        }
    }

    function test_sidebarFollowsAWidthChange() {
        const chrome = createTemporaryObject(chromeComponent, testCase, { width: 1280, currentPath: "/inventory" })
        const sidebar = findChild(chrome, "desktopSidebar")
        verify(sidebar.active)
        chrome.width = 899
        verify(!sidebar.active)
        chrome.width = 900
        verify(sidebar.active)
        // Built again, with the page's path marked.
        verify(findChild(sidebar.item, "navItem:/inventory").selected)
    }

    function test_aLongLabelFitsItsLine_data() {
        return [
            { tag: "French", label: "Dettes de monnaie en attente", selected: false },
            { tag: "French, selected (bold)", label: "Dettes de monnaie en attente", selected: true },
            { tag: "English", label: "Pending IOUs", selected: false },
        ]
    }
    function test_aLongLabelFitsItsLine(data) {
        const item = createTemporaryObject(navItemComponent, testCase, { label: data.label, selected: data.selected })
        const label = findChild(item, "navLabel")
        verify(label.implicitWidth > 0)
        verify(!label.truncated, data.label + " is cut")
        compare(label.lineCount, 1)
    }

    function test_tappingAnItemGoesToItsRoute() {
        Router.goTo("/pos")
        const chrome = createTemporaryObject(chromeComponent, testCase, { width: 1280, currentPath: "/pos" })
        const item = findChild(findChild(chrome, "desktopSidebar").item, "navItem:/inventory")
        mouseClick(item)
        compare(Router.currentPath, "/inventory")
    }

    function test_frenchPrivacyPolicy() {
        const page = pageOf("/legal/privacy")
        page.screen.languageCode = "fr"
        compare(findChild(page, "legalTitle").text, "Politique de confidentialité")
        verify(findChild(page, "legalLastUpdated").text.indexOf("9 juin 2026") >= 0)
        verify(findChild(page, "legalBody").text.startsWith("Politique de Confidentialité de Qiro\n\n1. INTRODUCTION"))
        page.screen.languageCode = "en"
        compare(findChild(page, "legalTitle").text, "Privacy Policy")
        verify(findChild(page, "legalLastUpdated").text.indexOf("9 June 2026") >= 0)
    }

    function test_theLegalBodyIsGreyAndItsDateCentred() {
        const page = pageOf("/legal/privacy")
        compare(findChild(page, "legalBody").color, Theme.grey)
        const updated = findChild(page, "legalLastUpdated")
        verify(updated.contentWidth < updated.width)
        compare(updated.effectiveHorizontalAlignment, Text.AlignHCenter)
    }

    function test_settingsTermsShowTheSameDocument() {
        const open = pageOf("/legal/terms")
        const settings = pageOf("/settings/legal/terms")
        compare(findChild(settings, "legalTitle").text, "Terms of Service")
        compare(findChild(settings, "legalBody").text, findChild(open, "legalBody").text)
    }

    function test_unknownPathShowsNotFoundWithThePath() {
        const page = pageOf("/no/such/page")
        verify(findChild(page, "notFoundIcon").glyph.length > 0)
        compare(findChild(page, "notFoundTitle").text, "Page not found")
        compare(findChild(page, "notFoundLocation").text, "/no/such/page")
        mouseClick(findChild(page, "goToDashboard"))
        compare(Router.currentPath, "/dashboard")
    }

    function test_missingOrWrongExtraShowsTheErrorPanel_data() {
        return [
            { tag: "product detail without its product", location: "/product-detail", extra: undefined },
            { tag: "text extra given a number", location: "/signup/pin", extra: 5 },
        ]
    }
    function test_missingOrWrongExtraShowsTheErrorPanel(data) {
        const page = pageOf(data.location, data.extra)
        compare(page.screen.objectName, "routeErrorPanel")
        verify(findChild(page, "routeErrorText").text.length > 0)
    }

    // Every route of the application has its screen here, so the router's
    // page map for one without (the router's own tests send it) is given
    // as it would come.
    function test_screenStillToComeShowsThePlaceholderNamingTheRoute() {
        const page = createTemporaryObject(pageComponent, testCase, {
            route: { source: "qrc:/Qiro/Router/PlaceholderScreen.qml", chromePath: "",
                     properties: { routePattern: "/later", location: "/later?from=test" } }
        })
        compare(findChild(page, "placeholderRoute").text, "/later")
        compare(findChild(page, "placeholderLocation").text, "/later?from=test")
    }

    function test_sectionPageSitsInTheChromeOnAWideWindow() {
        Router.windowWidth = 1280
        const page = pageOf("/employees/e1/activity")
        const sidebar = findChild(page, "desktopSidebar")
        verify(sidebar.active)
        compare(page.route.chromePath, "/employees/e1/activity")
        compare(page.route.animate, false)
        const dashboard = pageOf("/dashboard")
        verify(!findChild(dashboard, "desktopSidebar").active)
    }
}
