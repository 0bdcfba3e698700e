import QtQuick
import QtTest
import Qiro.Design
import Qiro.Invoices

// The invoice screens: why a new invoice was not issued shows beside the
// button however long the form, and the app-bar actions sit on the bar
// without a toolkit fill of their own in either theme.
TestCase {
    id: testCase
    name: "Invoices"
    when: windowShown
    visible: true
    width: 420
    height: 560

    Component {
        id: createComponent
        CreateInvoiceScreen { width: 420; height: 560 }
    }
    Component {
        id: listComponent
        InvoicesScreen { width: 420; height: 560 }
    }
    Component {
        id: detailComponent
        InvoiceDetailScreen { width: 420; height: 560 }
    }

    function cleanup() { Theme.dark = false }

    function test_anEmptyInvoiceSaysSoAboveTheButton() {
        const screen = createTemporaryObject(createComponent, testCase)
        waitForRendering(screen)
        findChild(screen, "createInvoiceState").issue()
        const error = findChild(screen, "invoiceError")
        tryVerify(() => error.visible)
        compare(error.text, "Add at least one item")
        waitForRendering(screen)
        const button = findChild(screen, "invoiceIssue")
        const top = error.mapToItem(screen, 0, 0).y
        verify(top >= 0 && top + error.height <= button.mapToItem(screen, 0, 0).y,
               "the reason shows above the button: " + top)
    }

    function test_barActionsHaveNoFillOfTheirOwn_data() {
        return [
            { tag: "payment details, light", component: listComponent, name: "invoicePaymentDetailsAction", dark: false },
            { tag: "payment details, dark", component: listComponent, name: "invoicePaymentDetailsAction", dark: true },
            { tag: "share, light", component: detailComponent, name: "invoiceShare", dark: false },
            { tag: "share, dark", component: detailComponent, name: "invoiceShare", dark: true },
        ]
    }

    function test_barActionsHaveNoFillOfTheirOwn(data) {
        Theme.dark = data.dark
        const screen = createTemporaryObject(data.component, testCase)
        const action = findChild(screen, data.name)
        verify(action, data.name)
        const fill = action.background && action.background.color
        verify(!fill || fill.a === 0, "a fill of " + fill)
    }
}
