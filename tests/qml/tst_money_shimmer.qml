import QtQuick
import QtTest
import Qiro.Design

// The counting amount as shown, and the typing-bubble skeleton's widths.
TestCase {
    id: testCase
    name: "MoneyAndPlaceholders"
    when: windowShown
    visible: true   // the views under test take pointer events
    width: 400
    height: 400

    Component {
        id: moneyComponent
        QiroAnimatedMoney { amount: 1000 }
    }
    Component {
        id: bubbleComponent
        AiTypingShimmer { windowWidth: 300 }
    }
    Component {
        id: dashboardComponent
        DashboardShimmer { width: 400 }
    }
    Component {
        id: wrapComponent
        ShimmerWrap { width: 100; height: 40 }
    }

    function cleanup() {
        Motion.reduced = false
        Theme.dark = false
    }

    function test_countsUpInGreenThenReturnsToTheStyleColour() {
        const money = createTemporaryObject(moneyComponent, testCase)
        compare(money.text, "1,000 FCFA")
        compare(money.direction, 0)
        money.amount = 1500
        compare(money.direction, 1)
        tryVerify(() => money.text !== "1,000 FCFA" && money.text !== "1,500 FCFA", 500, "an intermediate amount")
        tryCompare(money, "text", "1,500 FCFA", 1000)
        tryCompare(money, "direction", 0, 1000)
        tryVerify(() => Qt.colorEqual(money.color, "#111827"), 1000)
        money.amount = 1000
        compare(money.direction, -1)
    }

    function test_underReducedMotionTheAmountJumpsUntinted() {
        Motion.reduced = true
        const money = createTemporaryObject(moneyComponent, testCase)
        money.amount = 2500
        compare(money.text, "2,500 FCFA")
        compare(money.direction, 0)
        verify(Qt.colorEqual(money.color, "#111827"))
    }

    function test_typingBubbleLinesAreNarrowedToItsInnerWidth() {
        const bubble = createTemporaryObject(bubbleComponent, testCase)
        compare(findChild(bubble, "bubble").width, 225)
        compare(bubble.innerWidth, 197)
        compare(findChild(bubble, "line0").width, 197)   // asked for 202.5
        compare(findChild(bubble, "line1").width, 180)
        compare(findChild(bubble, "line2").width, 135)
    }

    function test_dashboardShortcutsAreThreeEqualColumns() {
        const dashboard = createTemporaryObject(dashboardComponent, testCase)
        const row = findChild(dashboard, "shortcuts")
        waitForRendering(dashboard)
        const columns = []
        for (let i = 0; i < row.children.length; ++i) {
            if (row.children[i].third !== undefined)
                columns.push(row.children[i])
        }
        compare(columns.length, 3)
        const third = (368 - 24) / 3
        for (let i = 0; i < 3; ++i) {
            fuzzyCompare(columns[i].width, third, 1)
            fuzzyCompare(columns[i].x, i * (third + 12), 1)   // positions are whole pixels
        }
    }

    function test_switchingTheThemeRecoloursTheSkeletonAtOnce() {
        const wrap = createTemporaryObject(wrapComponent, testCase)
        verify(Qt.colorEqual(wrap.baseColor, "#e5e7eb"))
        Theme.dark = true
        verify(Qt.colorEqual(wrap.baseColor, "#1a1a2e"))
        verify(Qt.colorEqual(wrap.highlightColor, "#2d2d4a"))
    }
}
