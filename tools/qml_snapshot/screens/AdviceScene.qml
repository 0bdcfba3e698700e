import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Handsets

// The stock advice screens and the valuation card as scripts/screenshots
// renders them, in the theme and language given. No services run, so the
// screens show what they show without a store: the stale-stock screen its
// lock panel, the advisory screen its empty state; the scene "sheet" opens
// the answer sheet over it with a sample answer. "ValuationBreakdownCard"
// shows the card for a sample trade-in.
QiroSnackBarHost {
    id: root

    property string screen: "StaleStockScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    Loader {
        id: page
        anchors.fill: parent
        active: root.screen !== "ValuationBreakdownCard"
        onLoaded: root.play()
        Component.onCompleted: if (active) setSource("qrc:/Qiro/Handsets/" + root.screen + ".qml", { texts: root.texts })
    }

    ValuationBreakdownCard {
        visible: root.screen === "ValuationBreakdownCard"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.space.md
        title: root.texts.adviceValuationWhatYouPay
        accentColor: Theme.success
        texts: root.texts
        valuation: ({
            amount: 130000, base: 170000, confidence: 0.25, comparableSales: 0,
            factors: [
                { labelEn: "Screen: Scratched", labelFr: "Écran: Rayé", multiplier: 0.94 },
                { labelEn: "Back: Cracked", labelFr: "Dos: Fissuré", multiplier: 0.919 },
                { labelEn: "Battery health 80%", labelFr: "Santé batterie 80%", multiplier: 0.97 },
                { labelEn: "Shop margin 25%", labelFr: "Marge boutique 25%", multiplier: 0.75 }
            ]
        })
    }

    function sheetOf(item) {
        for (let i = 0; i < item.resources.length; ++i) {
            if (item.resources[i].objectName === "answerSheet")
                return item.resources[i]
        }
        return null
    }

    // The window exists only once the scene is shown.
    Timer { id: later; interval: 200; onTriggered: root.openSheet() }

    function play() {
        if (root.scene === "sheet")
            later.start()
    }

    function openSheet() {
        const sheet = sheetOf(page.item)
        if (sheet)
            sheet.show(root.language === "fr"
                       ? "Nous avons 128 GB · Black 250,000 FCFA (Impeccable) ou 128 GB · Black 230,000 FCFA (Rayé)"
                       : "We have 128 GB · Black 250,000 FCFA (Mint) or 128 GB · Black 230,000 FCFA (Scratched)")
    }
}
