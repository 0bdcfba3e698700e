import QtQuick
import Qiro.Design
import Qiro.Bloc

// The customer and credit screens as scripts/screenshots renders them, in the
// theme and language given. No services run: the credit sale shows its form
// with the till's amount, the other screens their loading face; the edit
// sheet opens over an empty page with a customer's values.
QiroSnackBarHost {
    id: root

    property string screen: "RecordCreditScreen"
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
            if (root.screen === "RecordCreditScreen") {
                setSource("qrc:/Qiro/Customers/RecordCreditScreen.qml", {
                    texts: texts, amount: 12500, saleId: "7f3c9a2e", prefilledName: "Awa Ngono",
                    prefilledPhone: "+237699000000" })
            } else if (root.screen === "EditCustomerSheet") {
                const sheet = Qt.createComponent("qrc:/Qiro/Customers/EditCustomerSheet.qml")
                                  .createObject(root, { texts: texts })
                sheet.openWith("Awa Ngono", "+237699000000", "awa@example.cm", "Akwa, Douala", "1990-04-02")
            } else {
                setSource("qrc:/Qiro/Customers/" + root.screen + ".qml", { texts: texts })
            }
        }
    }
}
