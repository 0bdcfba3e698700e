import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.ChangeIou

// The change-IOU screens as scripts/screenshots renders them, in the theme
// and language given, one state per scene. Issue: "form" (a sale's manual
// form, filled), "error" (an amount below the minimum), "code" (the issued
// code). Pending: "empty" and "loaded" (three IOUs and their total). Redeem:
// "empty", "found", "notfound" and "settled". No services run: each screen
// is shown over a stand-in of its state holding sample values.
QiroSnackBarHost {
    id: root

    property string screen: "IssueChangeIouScreen"
    property string scene: "form"
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)
    readonly property bool fr: root.language === "fr"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    QtObject {
        id: issueSample
        readonly property var t: root.texts
        property string amountText: root.scene === "error" ? "0" : "500"
        property string nameText: "Awa Ngono"
        property string currencySymbol: "FCFA"
        property string hintText: t.iouHintManual
        property string errorText: root.scene === "error" ? t.iouMinimum + "1 FCFA" : ""
        property bool loading: false
        property bool canIssue: true
        property bool issued: root.scene === "code"
        property string issuedCode: "4821"
        property string issuedName: "Awa Ngono"
        property string issuedAmountText: "500 FCFA" + t.iouOwedSuffix
        function generateCode() {}
        function done() {}
    }

    ListModel {
        id: sampleIous
        Component.onCompleted: {
            const issued = (day) => root.texts.iouIssuedPrefix + day + (root.fr ? " déc. 2026 • 09:41" : " Dec 2026 • 09:41")
            append({ iouId: "i1", code: "4821", customerName: "Awa Ngono", amountText: "500 FCFA", issuedText: issued("15") })
            append({ iouId: "i2", code: "3581", customerName: "Jean Mbarga", amountText: "1,500 FCFA", issuedText: issued("13") })
            append({ iouId: "i3", code: "6204", customerName: "Marie Ekane", amountText: "250 FCFA", issuedText: issued("09") })
        }
    }
    ListModel { id: noIous }

    QtObject {
        id: pendingSample
        readonly property bool loaded: root.scene === "loaded"
        property bool hasStore: true
        property var ious: loaded ? sampleIous : noIous
        property int count: loaded ? 3 : 0
        property string totalText: loaded ? "2,250 FCFA" : "0 FCFA"
        property bool canSettle: true
        property string settleBlockedText: ""
        property bool canIssue: true
        property bool french: root.fr
        function settle(id) {}
        function settleQuestion(id) { return "" }
        function openRedeem(id, code) {}
        function addIou() {}
    }

    QtObject {
        id: redeemSample
        readonly property var t: root.texts
        readonly property bool filled: root.scene !== "empty"
        property var boxes: filled ? ["4", "8", "2", root.scene === "notfound" ? "2" : "1"] : ["", "", "", ""]
        property string currentCode: boxes.join("")
        property bool loading: false
        property string errorText: root.scene === "notfound" ? t.iouNotFound : ""
        property bool shake: false
        property bool found: root.scene === "found" || root.scene === "settled"
        property bool settled: root.scene === "settled"
        property string customerName: "Awa Ngono"
        property string amountText: "500 FCFA"
        property string issuedText: t.iouIssuedPrefix + (root.fr ? "15 déc. 2026 \u2022 09:41" : "15 Dec 2026 \u2022 09:41")
        property bool canFind: filled
        property bool canSettle: true
        property string settleBlockedText: ""
        property bool settleEnabled: found && !settled
        property var choices: []
        function enter(index, text) { return -1 }
        function eraseBefore(index) { return -1 }
        function choose(id) {}
        function lookup() {}
        function settle() {}
        function shakeDone() {}
    }

    Loader {
        anchors.fill: parent
        Component.onCompleted: {
            const properties = { texts: root.texts }
            if (root.screen === "IssueChangeIouScreen") properties.issue = issueSample
            else if (root.screen === "PendingChangeIousScreen") properties.pending = pendingSample
            else properties.redeem = redeemSample
            setSource("qrc:/Qiro/ChangeIou/" + root.screen + ".qml", properties)
        }
    }
}
