import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design

// A page stack with the shared-axis transition. Push (320 ms): the new page
// fades in over the first 70 % while growing from 0.92; the covered page
// grows to 1.06 and dims to 0.7. Pop (240 ms) runs the same curves
// backwards. Under reduced motion pages switch with no transition.
//
// Keyboard focus: once the top page has finished entering (or is uncovered
// again), the first visible item of it that asks for the keyboard
// (`autofocus: true`: text fields, the PIN pad) takes it; focus given while
// the page was still moving can stay with the page below. An item that is
// disabled then keeps the focus and takes the keyboard when it is enabled.
Basic.StackView {
    id: stack

    readonly property int forwardMs: Motion.pageForward
    readonly property int backMs: Motion.pageBack

    // The first visible item below `item`, in depth-first order, that asks
    // for the keyboard; null when none does.
    function autofocusTarget(item) {
        if (!item || !item.visible) return null
        if (item.autofocus === true) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = stack.autofocusTarget(item.children[i])
            if (found) return found
        }
        return null
    }

    function focusSettledPage() {
        if (stack.busy) return
        const target = stack.autofocusTarget(stack.currentItem)
        if (!target) return
        if (typeof target.takeFocus === "function") target.takeFocus()
        else target.forceActiveFocus()
    }

    onBusyChanged: if (!busy) Qt.callLater(focusSettledPage)
    // Immediate pushes and replaces never make the stack busy.
    onCurrentItemChanged: if (!busy) Qt.callLater(focusSettledPage)

    pushEnter: enterForward
    replaceEnter: enterForward
    pushExit: coverForward
    replaceExit: coverForward
    popEnter: uncoverBack
    popExit: leaveBack

    Transition {
        id: enterForward
        enabled: Motion.animate
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: stack.forwardMs * 0.7
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
            NumberAnimation {
                property: "scale"
                from: 0.92
                to: 1
                duration: stack.forwardMs
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOutCubic
            }
        }
    }

    Transition {
        id: coverForward
        enabled: Motion.animate
        ParallelAnimation {
            NumberAnimation {
                property: "scale"
                from: 1
                to: 1.06
                duration: stack.forwardMs
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeInCubic
            }
            NumberAnimation {
                property: "opacity"
                from: 1
                to: 0.7
                duration: stack.forwardMs
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeInCubic
            }
        }
    }

    Transition {
        id: uncoverBack
        enabled: Motion.animate
        ParallelAnimation {
            NumberAnimation {
                property: "scale"
                from: 1.06
                to: 1
                duration: stack.backMs
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeInCubicReversed
            }
            NumberAnimation {
                property: "opacity"
                from: 0.7
                to: 1
                duration: stack.backMs
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeInCubicReversed
            }
        }
    }

    Transition {
        id: leaveBack
        enabled: Motion.animate
        ParallelAnimation {
            SequentialAnimation {
                // Fully opaque until the last 70 % of the way back.
                PauseAnimation { duration: stack.backMs * 0.3 }
                NumberAnimation {
                    property: "opacity"
                    from: 1
                    to: 0
                    duration: stack.backMs * 0.7
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOutReversed
                }
            }
            NumberAnimation {
                property: "scale"
                from: 1
                to: 0.92
                duration: stack.backMs
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOutCubicReversed
            }
        }
    }
}
