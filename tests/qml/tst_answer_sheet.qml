import QtQuick
import QtTest
import Qiro.Design
import Qiro.Handsets
import Qiro.Bloc

// The stock advice's answer sheet: a long answer still leaves "Copy answer"
// inside the window once it has wrapped, and Escape closes the sheet with
// nothing sent.
TestCase {
    id: testCase
    name: "AnswerSheet"
    when: windowShown
    visible: true
    width: 480
    height: 640

    Component {
        id: sheetComponent
        AnswerSheet { texts: AppTexts.inLanguage("en") }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_aLongAnswerKeepsCopyInsideTheWindowAndEscapeCloses() {
        const sheet = createTemporaryObject(sheetComponent, testCase)
        const chats = createTemporaryObject(spyComponent, testCase, { target: sheet, signalName: "openChat" })
        const copies = createTemporaryObject(spyComponent, testCase, { target: sheet, signalName: "copy" })
        let answer = ""
        for (let i = 0; i < 40; ++i) answer += "The Galaxy A14 128 GB is still available at 99,000 FCFA. "
        sheet.show(answer)
        tryVerify(() => sheet.opened)
        waitForRendering(sheet.contentItem)
        const copy = findChild(sheet.contentItem, "copyAnswerButton")
        const bottom = () => copy.mapToItem(null, 0, copy.height).y
        tryVerify(() => bottom() <= testCase.height, 5000, "copy answer ends at " + bottom() + ", sheet " + sheet.y + "+" + sheet.height + " of content " + sheet.contentItem.implicitHeight)
        compare(sheet.y + sheet.height, testCase.height)

        keyClick(Qt.Key_Escape)
        tryVerify(() => !sheet.visible)
        compare(chats.count, 0)
        compare(copies.count, 0)
    }
}
