import QtQuick
import QtTest
import Qiro.Design

// The PIN pad, its keyboard, the dots and the shake.
TestCase {
    id: testCase
    name: "PinPad"
    when: windowShown
    visible: true   // the views under test take pointer events
    width: 400
    height: 500

    Component {
        id: padComponent
        CustomNumpad { width: 320 }
    }
    Component {
        id: dotsComponent
        PinDots {}
    }
    Component {
        id: shakeComponent
        ShakeWidget { Rectangle { width: 50; height: 20 } }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function init() { hapticsLog.clear() }
    function cleanup() { Motion.reduced = false }

    function spyOn(target, signal) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signal })
    }

    function test_keyboardDigitsArriveInOrder() {
        const pad = createTemporaryObject(padComponent, testCase)
        const digits = spyOn(pad, "digit")
        waitForRendering(pad)
        for (const d of ["1", "2", "3", "4"])
            keyClick(d)
        compare(digits.count, 4)
        compare([digits.signalArguments[0][0], digits.signalArguments[1][0], digits.signalArguments[2][0],
                 digits.signalArguments[3][0]], ["1", "2", "3", "4"])
    }

    function test_shiftedDigitsLettersAndEnterAreIgnored() {
        const pad = createTemporaryObject(padComponent, testCase)
        const digits = spyOn(pad, "digit")
        const erased = spyOn(pad, "backspace")
        waitForRendering(pad)
        keyClick("!", Qt.ShiftModifier)
        keyClick("a")
        keyClick(Qt.Key_Return)
        compare(digits.count, 0)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Delete)
        compare(erased.count, 2)
    }

    function test_aTapSendsTheKeysDigitWithoutHaptic() {
        const pad = createTemporaryObject(padComponent, testCase)
        const digits = spyOn(pad, "digit")
        waitForRendering(pad)
        mouseClick(findChild(pad, "key7"))
        mouseClick(findChild(pad, "key0"))
        compare(digits.count, 2)
        compare(digits.signalArguments[0][0], "7")
        compare(digits.signalArguments[1][0], "0")
        compare(hapticsLog.kinds(), [])
    }

    function test_slidingOffAKeySendsNothing() {
        const pad = createTemporaryObject(padComponent, testCase)
        const digits = spyOn(pad, "digit")
        waitForRendering(pad)
        const key = findChild(pad, "key5")
        mousePress(key, 40, 40)
        tryVerify(() => key.scale < 1, 1000, "the key shrinks while pressed")
        for (let x = 45; x <= 200; x += 15)
            mouseMove(key, x, 40)
        mouseRelease(key, 200, 40)
        compare(digits.count, 0)
        tryCompare(key, "scale", 1, 1000)
    }

    function test_backspaceKeyPlaysTheSelectionHaptic() {
        const pad = createTemporaryObject(padComponent, testCase)
        const erased = spyOn(pad, "backspace")
        waitForRendering(pad)
        mouseClick(findChild(pad, "keyBackspace"))
        compare(erased.count, 1)
        compare(hapticsLog.kinds(), ["selection"])
    }

    function test_onlyANewlyFilledDotPops() {
        const dots = createTemporaryObject(dotsComponent, testCase, { filled: 2 })
        wait(50)
        compare(findChild(dots, "pinDot1").pop, 1, "a dot built filled does not pop")
        dots.filled = 3
        tryVerify(() => findChild(dots, "pinDot2").pop > 1, 300, "the third dot pops")
        compare(findChild(dots, "pinDot1").pop, 1)
        tryVerify(() => !findChild(dots, "pinDot2").popping, 1000, "the pop ends")
        compare(findChild(dots, "pinDot2").pop, 1)
        dots.filled = 2
        wait(30)
        compare(findChild(dots, "pinDot2").pop, 1, "emptying does not pop")
    }

    function test_errorTurnsFilledDotsRedAndPopsEveryDot() {
        const dots = createTemporaryObject(dotsComponent, testCase, { filled: 2 })
        dots.error = true
        tryVerify(() => [0, 1, 2, 3].every(i => findChild(dots, "pinDot" + i).pop > 1), 300, "every dot pops")
        tryVerify(() => Qt.colorEqual(findChild(findChild(dots, "pinDot0"), "dot").color, "#ef4444"), 1000)
        const empty = findChild(findChild(dots, "pinDot3"), "dot")
        verify(Qt.colorEqual(empty.border.color, "#e5e7eb"), "an empty dot keeps its grey ring")
        verify(Qt.colorEqual(empty.color, "transparent"))
    }

    function test_shakeRunsOncePerRisingEdge() {
        const shake = createTemporaryObject(shakeComponent, testCase)
        const complete = spyOn(shake, "complete")
        shake.shake = true
        tryVerify(() => shake.offset !== 0, 500, "moves sideways")
        complete.wait(2000)
        compare(shake.offset, 0)
        wait(100)
        compare(complete.count, 1, "staying true starts nothing")
        shake.shake = false
        shake.shake = true
        complete.wait(2000)
        compare(complete.count, 2)
    }
}
