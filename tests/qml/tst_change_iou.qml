import QtQuick
import QtTest
import Qiro.Design
import Qiro.ChangeIou

// The redeem screen's code boxes (focus forward on a character, back on a
// deletion and on backspace in an empty box, which empties the box before;
// a paste fills them; a character typed into a full box replaces it) and the
// pending card's swipe (settles past the threshold only with the right;
// otherwise the card stays).
TestCase {
    id: testCase
    name: "ChangeIou"
    when: windowShown
    visible: true
    width: 480
    height: 640

    Component {
        id: redeemComponent
        RedeemChangeIouScreen { width: 480; height: 640 }
    }
    Component {
        id: cardComponent
        PendingIouCard {
            width: 400
            iouId: "i1"
            code: "1234"
            customerName: "Awa"
            amountText: "500 FCFA"
            issuedText: "Issued: 15 Jun 2025 \u2022 16:06"
            settleLabel: "Settle"
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function boxOf(screen, i) { return findChild(screen, "iouBox" + i) }

    function test_boxesMoveTheFocusBothWays() {
        const screen = createTemporaryObject(redeemComponent, testCase)
        const first = boxOf(screen, 0)
        first.forceActiveFocus()
        keyClick(Qt.Key_1)
        tryVerify(() => boxOf(screen, 1).activeFocus)
        keyClick(Qt.Key_A)   // any character
        tryVerify(() => boxOf(screen, 2).activeFocus)
        compare(screen.redeem.currentCode, "1a")
        // Deleting the character goes back one box.
        boxOf(screen, 1).forceActiveFocus()
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Backspace)
        tryVerify(() => boxOf(screen, 0).activeFocus)
        compare(screen.redeem.currentCode, "1")
        // Backspace in an empty box goes back too.
        boxOf(screen, 2).forceActiveFocus()
        keyClick(Qt.Key_Backspace)
        tryVerify(() => boxOf(screen, 1).activeFocus)
    }

    Component {
        id: clipboardComponent
        TextInput {}
    }

    function test_boxesTakeAPasteAndCorrections() {
        const screen = createTemporaryObject(redeemComponent, testCase)
        // The clipboard holds a code copied from a message.
        const source = createTemporaryObject(clipboardComponent, testCase, { text: "4821" })
        source.selectAll()
        source.copy()
        boxOf(screen, 0).forceActiveFocus()
        keySequence(StandardKey.Paste)
        compare(screen.redeem.currentCode, "4821")
        tryVerify(() => boxOf(screen, 3).activeFocus)
        compare(boxOf(screen, 0).text, "4")

        // A character typed into a full box takes its place.
        boxOf(screen, 1).forceActiveFocus()
        keyClick(Qt.Key_7)
        compare(screen.redeem.currentCode, "4721")
        compare(boxOf(screen, 1).text, "7")
        tryVerify(() => boxOf(screen, 2).activeFocus)

        // Backspace deletes the box's character and goes back; in an empty
        // box it empties the one before and goes there.
        keyClick(Qt.Key_Backspace)
        compare(screen.redeem.currentCode, "471")
        tryVerify(() => boxOf(screen, 1).activeFocus)
        boxOf(screen, 2).forceActiveFocus()
        keyClick(Qt.Key_Backspace)
        compare(screen.redeem.currentCode, "41")
        tryVerify(() => boxOf(screen, 1).activeFocus)
        compare(boxOf(screen, 1).text, "")
    }

    // The four boxes edit as one four-character field (a box reached by a
    // click or by typing on has its digit selected; one reached by a
    // deletion has the cursor after its digit). Each case types
    // `start` from the first box, then plays its steps: a key ("7",
    // "Backspace"), a click left or right of a box's character ("left:1",
    // "right:1"), or a paste ("paste: 6204").
    function test_boxesEditAsOneField_data() {
        return [
            { tag: "backspace in the last box, then a digit", start: "3581",
              steps: ["Backspace", "2"], code: "3582", focus: 3 },
            { tag: "two backspaces, then two digits", start: "3581",
              steps: ["Backspace", "Backspace", "7", "9"], code: "3579", focus: 3 },
            { tag: "a paste over a box holding a digit", start: "3",
              steps: ["left:0", "paste: 6204"], code: "6204", focus: 3 },
            { tag: "a paste right of a box's digit", start: "3",
              steps: ["right:0", "paste: 6204"], code: "6204", focus: 3 },
            { tag: "backspace in the focused box clicked left of its digit", start: "3581",
              steps: ["left:3", "Backspace"], code: "358", focus: 2 },
            { tag: "backspace in a box clicked left of its digit", start: "3581",
              steps: ["left:1", "Backspace"], code: "381", focus: 0 },
            { tag: "backspace in a box clicked left of its digit, then a digit", start: "3581",
              steps: ["left:1", "Backspace", "7"], code: "3781", focus: 2 },
            { tag: "a digit typed left of a box's digit takes its place", start: "3581",
              steps: ["left:1", "7"], code: "3781", focus: 2 },
            { tag: "a click right of a box's digit selects it too", start: "358",
              steps: ["right:1", "7"], code: "378", focus: 2 },
        ]
    }

    function test_boxesEditAsOneField(data) {
        const screen = createTemporaryObject(redeemComponent, testCase)
        const source = createTemporaryObject(clipboardComponent, testCase)
        boxOf(screen, 0).forceActiveFocus()
        for (const c of data.start) keyClick(c)
        for (const step of data.steps) {
            if (step.startsWith("left:") || step.startsWith("right:")) {
                const box = boxOf(screen, Number(step.split(":")[1]))
                const x = step.startsWith("left:") ? box.width / 2 - 12 : box.width / 2 + 12
                mouseClick(box, x, box.height / 2)
            } else if (step.startsWith("paste:")) {
                source.text = step.slice("paste:".length)
                source.selectAll()
                source.copy()
                keySequence(StandardKey.Paste)
            } else if (step === "Backspace") {
                keyClick(Qt.Key_Backspace)
            } else {
                keyClick(step)
            }
        }
        compare(screen.redeem.currentCode, data.code)
        tryVerify(() => boxOf(screen, data.focus).activeFocus, 1000, "box " + data.focus + " has the focus")
    }

    function swipe(card, distance) {
        const face = findChild(card, "iouCardFace")
        mousePress(face, 20, 20)
        for (let x = 20; x <= 20 + distance; x += 20) mouseMove(face, x, 20)
        mouseRelease(face, 20 + distance, 20)
        return face
    }

    function test_aSwipeSettlesOnlyWithTheRight() {
        const allowed = createTemporaryObject(cardComponent, testCase, { canSettle: true })
        const settled = createTemporaryObject(spyComponent, testCase, { target: allowed, signalName: "settleRequested" })
        swipe(allowed, 300)
        compare(settled.count, 1)

        const refused = createTemporaryObject(cardComponent, testCase, { canSettle: false, y: 200 })
        const none = createTemporaryObject(spyComponent, testCase, { target: refused, signalName: "settleRequested" })
        const face = swipe(refused, 300)
        compare(none.count, 0)
        compare(face.x, 0)
        verify(!findChild(refused, "iouSettle").enabled)

        // A short swipe springs back without settling.
        const brief = createTemporaryObject(cardComponent, testCase, { canSettle: true, y: 400 })
        const spy = createTemporaryObject(spyComponent, testCase, { target: brief, signalName: "settleRequested" })
        const shortFace = swipe(brief, 60)
        compare(spy.count, 0)
        tryCompare(shortFace, "x", 0)
    }
}
