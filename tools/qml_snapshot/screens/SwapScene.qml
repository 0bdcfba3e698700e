import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Handsets

// The swap and trade-in screens as scripts/screenshots renders them. No
// services run, so each screen is shown over a stand-in of its state with
// sample values; `screen` and `scene` choose:
//   SwapScreen:incoming   step 0 with a valid IMEI, a known phone and its valuation
//   SwapScreen:outgoing   step 1 with three units, one selected
//   SwapScreen:settle     step 2: the customer pays
//   SwapScreen:blocked    step 2 with the blocked card
//   SwapScreen:locked     the lock panel of a salesperson without the right
//   TradeInScreen:form    the form with its valuation and margin
//   TradeInScreen:blocked the red verdict of a phone reported stolen
//   TradeInScreen:nocategory  no phones category
//   TradeInScreen:locked  the lock panel
QiroSnackBarHost {
    id: root

    property string screen: "SwapScreen"
    property string scene: "incoming"
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)
    readonly property bool french: root.language === "fr"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    readonly property var valuation: ({
        amount: 130000, base: 175000, confidence: 0.35, comparableSales: 0,
        factors: [
            { labelEn: "Screen: Scratched", labelFr: "Écran: Rayé", multiplier: 0.94 },
            { labelEn: "Battery health 84%", labelFr: "Santé batterie 84%", multiplier: 0.97 },
            { labelEn: "Shop margin 25%", labelFr: "Marge boutique 25%", multiplier: 0.75 }
        ]
    })

    readonly property var swapFlow: ({
        allowed: root.scene !== "locked", loading: false,
        step: root.scene === "outgoing" ? 1 : (root.scene === "settle" || root.scene === "blocked") ? 2 : 0,
        imei: root.scene === "blocked" ? "356938035643809" : "490154203237518", imeiProblem: "",
        manualCheckOffered: true, checkRunning: false, verdictShown: true,
        verdict: root.scene === "blocked" ? "blocked" : "known", verdictModel: "iPhone 11 · 64 GB",
        model: "iPhone 11", resale: "175000", intake: null, conditionFields: [],
        hasValuation: true, valuation: root.valuation,
        units: [
            { id: "u1", title: "128 GB · Black", imei: "352099001761481", priceText: "99000 FCFA", selected: false },
            { id: "u2", title: "128 GB · Light Green", imei: "352099001761507", priceText: "150000 FCFA", selected: true },
            { id: "u3", title: "64 GB · Silver", imei: "", priceText: "82000 FCFA", selected: false }
        ],
        selectedUnitId: "u2", hasQuote: true,
        blocks: root.scene === "blocked" ? [root.texts.swapReasonIncomingBlocked] : [],
        settlement: "pays", difference: 20000, offerText: "130000 FCFA", outgoingText: "150000 FCFA",
        quoteValuation: root.valuation, customerName: "", customerPhone: "", customerCni: "", note: "",
        checkAnswer: root.scene === "settle" ? "yes" : "",
        amountText: shown => Math.round(shown) + " FCFA",
        canGoOn: root.scene !== "blocked", hint: "", commitRunning: false
    })

    readonly property var tradeFlow: ({
        allowed: root.scene !== "locked", loading: false, hasTemplate: root.scene !== "nocategory",
        imei: "490154203237518", imeiProblem: "", checkRunning: false,
        checkFinished: true, verdict: root.scene === "blocked" ? "blocked" : "unknown", verdictModel: "",
        blocked: root.scene === "blocked", model: "Tecno Spark 10",
        products: [{ id: "p1", name: "Tecno Spark 10" }, { id: "p2", name: "Samsung Galaxy A14" }],
        pickedProductId: "p1", pickedIndex: 0, resale: "175000", receipt: "Receipt 0042, Mboppi",
        receiptShown: true, intake: null, conditionFields: [], hasValuation: true, valuation: root.valuation,
        marginText: "45,000 FCFA", marginPositive: true, canCommit: root.scene === "form", commitRunning: false
    })

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Qiro/Handsets/" + root.screen + ".qml",
                                         { texts: root.texts, flow: root.screen === "SwapScreen" ? root.swapFlow : root.tradeFlow })
    }
}
