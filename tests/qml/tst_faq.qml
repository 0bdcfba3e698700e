import QtQuick
import QtTest
import Qiro.Bloc
import Qiro.Settings

// The FAQ's cards: each opens on a tap and folds on a second one, any
// number open at once; the other language's questions and answers when the
// texts change.
TestCase {
    id: testCase
    name: "Faq"
    when: windowShown
    visible: true   // the cards take pointer events
    width: 420
    height: 900

    Component {
        id: faqComponent
        FaqScreen { width: testCase.width; height: testCase.height; texts: AppTexts.inLanguage("en") }
    }

    function card(screen, index) { return findChild(screen, "faqCard_" + index) }
    function answerOf(item) { return findChild(item, "faqAnswer") }
    function questionOf(item) { return findChild(item, "faqQuestion") }

    function test_cardsOpenAndFoldOneByOne() {
        const screen = createTemporaryObject(faqComponent, testCase)
        verify(screen)
        for (let i = 0; i < 5; ++i) {
            verify(card(screen, i), "card " + i)
            verify(!answerOf(card(screen, i)).visible, "card " + i + " starts folded")
        }
        compare(questionOf(card(screen, 0)).text, "How do I add a salesperson?")

        mouseClick(card(screen, 0))
        mouseClick(card(screen, 2))
        tryVerify(() => answerOf(card(screen, 0)).visible && answerOf(card(screen, 2)).visible)
        verify(!answerOf(card(screen, 1)).visible)

        mouseClick(card(screen, 0))
        tryVerify(() => !answerOf(card(screen, 0)).visible)
        verify(answerOf(card(screen, 2)).visible, "the other card stays open")
        verify(answerOf(card(screen, 2)).text.length > 0)
    }

    function test_theOtherLanguage() {
        const screen = createTemporaryObject(faqComponent, testCase)
        const englishAnswer = answerOf(card(screen, 3)).text
        screen.texts = AppTexts.inLanguage("fr")
        compare(questionOf(card(screen, 0)).text, "Comment ajouter un vendeur ?")
        compare(questionOf(card(screen, 4)).text, "Comment fonctionnent les alertes de notification ?")
        verify(answerOf(card(screen, 3)).text !== englishAnswer)
        compare(findChild(screen, "pageTitle").text, "Aide et FAQ")
    }
}
