import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Invoices

// An invoice screen as scripts/screenshots renders it: the screen's QML file
// (`screen`, e.g. "CreateInvoiceScreen") in the theme and language given. No
// services run: the list and the invoice show their loader (no store), the
// new invoice and the payment details their empty forms. The features'
// window test saves every screen and both pickers with data
// (QIRO_INVOICE_SHOTS).
QiroSnackBarHost {
    id: root

    property string screen: "CreateInvoiceScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        id: page
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Qiro/Invoices/" + root.screen + ".qml", { texts: root.texts })
    }
}
