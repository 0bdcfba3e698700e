import QtQuick
import QtTest
import Qiro.Customers

// The amount a user typed on the credit screens stays through every other
// change of the screen: a payment method picked, the language switched.
TestCase {
    id: testCase
    name: "CreditAmounts"
    when: windowShown
    visible: true
    width: 480
    height: 900

    Component {
        id: paymentComponent
        RecordCreditPaymentScreen { width: 480; height: 900; transactionId: "cr-1" }
    }
    Component {
        id: creditComponent
        RecordCreditScreen { width: 480; height: 900; amount: 4000 }
    }

    // What happens to the screen's state besides the typing.
    function changes(state) {
        return [
            { name: "a mobile-money method", apply: () => { state.method = "momo_mtn" } },
            { name: "another method", apply: () => { state.method = "momo_orange" } },
            { name: "French", apply: () => { state.french = true } },
            { name: "English", apply: () => { state.french = false } },
        ]
    }

    function test_thePaymentKeepsItsAmount() {
        const screen = createTemporaryObject(paymentComponent, testCase)
        const field = findChild(screen, "paymentAmountField")
        // The form waits for its credit; the text is what a user left there.
        field.text = "2500"
        for (const change of changes(screen.paymentState)) {
            change.apply()
            compare(field.text, "2500", change.name)
        }
        compare(screen.paymentState.method, "momo_orange")
    }

    function test_theCreditSaleKeepsAnEditedAmount() {
        const screen = createTemporaryObject(creditComponent, testCase)
        const field = findChild(screen, "creditAmountField")
        tryCompare(field, "text", "4000")
        waitForRendering(screen)
        field.field.forceActiveFocus()
        field.field.selectAll()
        keyClick(Qt.Key_3)
        for (let i = 0; i < 3; ++i) keyClick(Qt.Key_0)
        compare(field.text, "3000")
        for (const change of changes(screen.creditState)) {
            change.apply()
            compare(field.text, "3000", change.name)
        }
    }
}
