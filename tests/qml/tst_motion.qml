import QtQuick
import QtTest
import Qiro.Design

// Reduced motion, page transitions, the staggered entrance and the
// pressable's spring.
TestCase {
    id: testCase
    name: "Motion"
    when: windowShown
    visible: true   // the views under test take pointer events
    width: 400
    height: 400

    Component {
        id: stackComponent
        QiroPageStack { width: 300; height: 300 }
    }
    Component {
        id: pageComponent
        Rectangle { color: "white" }
    }
    Component {
        id: groupComponent
        StaggerGroup {
            id: group
            itemCount: 6
            property alias first: first
            property alias last: last
            StaggeredEntrance { id: first; group: group; index: 0; Item { width: 10; height: 10 } }
            StaggeredEntrance { id: last; group: group; index: 5; Item { width: 10; height: 10 } }
        }
    }
    Component {
        id: looseEntrance
        StaggeredEntrance { Item { width: 10; height: 10 } }
    }
    Component {
        id: pressableComponent
        QiroPressable { Rectangle { width: 100; height: 50 } }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function init() { hapticsLog.clear() }
    function cleanup() { Motion.reduced = false }

    function test_reducedMotionMakesEveryDurationZero() {
        compare(Motion.quick, 220)
        Motion.reduced = true
        compare(Motion.factor, 0)
        compare(Motion.quick, 0)
        compare(Motion.enter, 0)
        compare(Motion.scaled(500), 0)
    }

    function test_pagesSwitchWithoutTransitionUnderReducedMotion() {
        Motion.reduced = true
        const stack = createTemporaryObject(stackComponent, testCase)
        const first = stack.push(pageComponent)
        const second = stack.push(pageComponent)
        verify(!stack.busy)
        compare(second.opacity, 1)
        compare(second.scale, 1)
        compare(first.scale, 1)
        stack.pop()
        verify(!stack.busy)
        compare(first.opacity, 1)
        compare(first.scale, 1)
    }

    function test_pushAndPopRunTheSharedAxisTransition() {
        const stack = createTemporaryObject(stackComponent, testCase)
        const first = stack.push(pageComponent)
        tryCompare(stack, "busy", false, 2000)
        const second = stack.push(pageComponent)
        verify(stack.busy)
        verify(second.scale < 1, "the entering page grows from 0.92")
        tryCompare(stack, "busy", false, 2000)
        compare(second.scale, 1)
        compare(second.opacity, 1)
        fuzzyCompare(first.scale, 1.06, 0.001)
        stack.pop()
        verify(stack.busy)
        tryCompare(stack, "busy", false, 2000)
        compare(first.scale, 1)
        compare(first.opacity, 1)
    }

    function test_aGroupPlaysOnlyTheFirstTimeItsIdIsShown() {
        const firstShow = createTemporaryObject(groupComponent, testCase, { groupId: "tst-dashboard" })
        verify(!firstShow.skip)
        verify(firstShow.last.progress < 1, "the last row waits for its slot")
        tryCompare(firstShow, "progress", 1, 2000)
        compare(firstShow.first.opacity, 1)
        const again = createTemporaryObject(groupComponent, testCase, { groupId: "tst-dashboard" })
        verify(again.skip)
        compare(again.last.progress, 1)
        compare(again.last.opacity, 1)
    }

    function test_aGroupUnderReducedMotionShowsAtOnce() {
        Motion.reduced = true
        const group = createTemporaryObject(groupComponent, testCase, { groupId: "tst-reduced" })
        verify(group.skip)
        compare(group.first.progress, 1)
        compare(group.last.progress, 1)
    }

    function test_anEntranceOutsideAnyGroupShowsAtOnce() {
        const entrance = createTemporaryObject(looseEntrance, testCase)
        compare(entrance.progress, 1)
        compare(entrance.opacity, 1)
    }

    function test_pressableShrinksOnlyWithAnAction_data() {
        return [
            { tag: "tap", props: {}, shrinks: true },
            { tag: "long press only", props: { tapEnabled: false, longPressEnabled: true }, shrinks: true },
            { tag: "no action", props: { tapEnabled: false }, shrinks: false }
        ]
    }

    function test_pressableShrinksOnlyWithAnAction(data) {
        const pressable = createTemporaryObject(pressableComponent, testCase, data.props)
        let lowest = 1
        mousePress(pressable)
        for (let i = 0; i < 10; ++i) {
            wait(16)
            lowest = Math.min(lowest, pressable.scale)
        }
        mouseRelease(pressable)
        if (data.shrinks) {
            verify(lowest < 1)
            verify(lowest >= 0.97)
            tryCompare(pressable, "scale", 1, 2000)
        } else {
            compare(lowest, 1)
        }
    }

    function test_underReducedMotionAPressableDoesNotShrinkButStillTaps() {
        Motion.reduced = true
        const pressable = createTemporaryObject(pressableComponent, testCase, { haptic: true })
        const tapped = createTemporaryObject(spyComponent, testCase, { target: pressable, signalName: "tapped" })
        mousePress(pressable)
        wait(80)
        compare(pressable.scale, 1)
        mouseRelease(pressable)
        compare(tapped.count, 1)
        compare(hapticsLog.kinds(), ["selection"])
    }
}
