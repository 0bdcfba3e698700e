import QtQuick
import Qiro.Design
import Qiro.Bloc

// The screens after the till as scripts/screenshots renders them, in the
// theme and language given. No services run: the sale-completed screen
// shows the route's figures (steps: "customer" with a customer name) and
// the transactions ledger its "No active store" panel, the assistant orders
// their "No orders yet" panel.
QiroSnackBarHost {
    id: root

    property string screen: "SaleCompletedScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }
    Loader {
        id: page
        anchors.fill: parent
        Component.onCompleted: {
            const texts = AppTexts.inLanguage(root.language)
            if (root.screen === "SaleCompletedScreen") {
                setSource("qrc:/Qiro/Pos/SaleCompletedScreen.qml", {
                    texts: texts, french: root.language === "fr", saleId: "7f3c9a2e-1b4d-4c8e-9f21-5a6b7c8d9e01", totalAmount: 45500,
                    subtotal: 50500, discountAmount: 5000, itemCount: 3,
                    timestamp: new Date(2026, 11, 15, 9, 41),
                    customerName: root.scene === "customer" ? "Awa Ngono" : null })
            } else if (root.screen === "AgentOrdersScreen") {
                setSource("qrc:/Qiro/Pos/AgentOrdersScreen.qml", { texts: texts })
            } else {
                setSource("qrc:/Qiro/Sales/TransactionsScreen.qml", { texts: texts })
            }
        }
    }
}
