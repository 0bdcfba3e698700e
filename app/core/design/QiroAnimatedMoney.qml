import QtQuick
import Qiro.Design
import Qiro.Bloc

// An amount in the current store's currency (or `currencyCode`) that counts to each new amount (over Motion.quick,
// ease-out-cubic), green while rising and red while falling, then fades back
// to the style's colour. The first amount, and every amount under reduced
// motion, shows at once in the style's colour.
QiroText {
    id: root

    property alias amount: counter.amount
    property alias currencyCode: counter.currencyCode
    readonly property alias direction: counter.direction
    readonly property color restColor: Theme.hasColor(textStyle.color) ? textStyle.color : Theme.textColor

    textStyle: Theme.currency(16)
    text: counter.text
    color: counter.direction > 0 ? Theme.success : counter.direction < 0 ? Theme.error : restColor

    Behavior on color {
        ColorAnimation {
            duration: Motion.quick
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeInOutCubic
        }
    }

    MoneyCounter {
        id: counter
        animated: Motion.animate
        duration: Motion.quick
        currencyCode: QiroCurrencyContext.currencyCode
    }
}
