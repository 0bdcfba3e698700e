import QtQuick
import QtTest
import Qiro.Preview

// The document preview: its pages and its buttons.
TestCase {
    id: testCase
    name: "DocumentPreview"
    when: windowShown
    visible: true
    width: 900
    height: 700

    Component {
        id: previewComponent
        DocumentPreview {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_showsEveryPage() {
        const job = pdfJobs.make("qiro_receipt_1", 2)
        const view = createTemporaryObject(previewComponent, testCase, { job: job })
        verify(view)
        const title = findChild(view, "previewTitle")
        compare(title.text, "qiro_receipt_1")
        const list = findChild(view, "previewPages")
        compare(list.count, 2)
        for (let i = 0; i < 2; ++i) {
            list.positionViewAtIndex(i, ListView.Beginning)
            tryVerify(() => list.itemAtIndex(i) !== null)
            const page = findChild(list.itemAtIndex(i), "previewPage")
            compare(page.page, i)
            verify(page.width > 0)
            verify(page.height > page.width)   // a portrait page
        }
    }

    function test_printOnlyWithPrinters() {
        const job = pdfJobs.make("qiro_invoice_2", 1)
        const view = createTemporaryObject(previewComponent, testCase, { job: job })
        compare(findChild(view, "previewPrint").visible, job.canPrint)
        verify(findChild(view, "previewSave").visible)
    }

    function test_closeFinishesTheJob() {
        const job = pdfJobs.make("qiro_refund_3", 1)
        const view = createTemporaryObject(previewComponent, testCase, { job: job })
        const spy = createTemporaryObject(spyComponent, testCase, { target: job, signalName: "finished" })
        const close = findChild(view, "previewClose")
        mouseClick(close)
        compare(spy.count, 1)
    }
}
