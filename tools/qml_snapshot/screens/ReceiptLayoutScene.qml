import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The receipt layout editor as scripts/screenshots renders it, with the
// live preview drawn by the real receipt generator on the sample sale. No
// services run, so the editor shows the standard layout of no store;
// `scene` "edited" changes it (58 mm, warranty, a header line, two lines of
// the store's own), "addLine" opens the line dialog over the edited layout
// and "reset" the reset confirmation.
QiroSnackBarHost {
    id: root

    property string screen: "ReceiptTemplateScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        id: page
        anchors.fill: parent
        onLoaded: opener.start()
        Component.onCompleted: setSource("qrc:/Qiro/Settings/" + root.screen + ".qml", { texts: root.texts })
    }

    Timer {
        id: opener
        interval: 100
        onTriggered: {
            const layout = page.item.layoutState
            if (root.scene !== "") {
                layout.setPaper("mm58")
                layout.toggleBlock("warranty")
                layout.headerText = "NIU M0123"
                layout.addCustomLine(root.language === "fr" ? "Retours sous 7 jours" : "Returns within 7 days", false, true)
                layout.addCustomLine(root.language === "fr" ? "Signature du client :" : "Customer signature:", true, false)
            }
            if (root.scene === "addLine")
                page.item.openAddLine()
            else if (root.scene === "reset")
                page.item.openReset()
        }
    }
}
