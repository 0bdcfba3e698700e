import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// A support screen as scripts/screenshots renders it: the screen's QML file
// (`screen`, e.g. "ContactSupportScreen") in the theme and language given,
// with the new-ticket sheet open for the scene "sheet" and the first FAQ
// cards open for "open". No services run: the ticket list shows its empty
// panel and the chat an empty, open conversation.
QiroSnackBarHost {
    id: root

    property string screen: "ContactSupportScreen"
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
        Component.onCompleted: {
            const properties = { texts: root.texts }
            if (root.screen === "SupportChatScreen") properties.ticketId = "t1"
            setSource("qrc:/Qiro/Settings/" + root.screen + ".qml", properties)
        }
    }

    Timer {
        id: opener
        interval: 100
        onTriggered: {
            if (root.scene === "sheet") {
                page.item.openNewTicket()
            } else if (root.scene === "open") {
                for (let i = 0; i < 2; ++i) {
                    const card = root.findCard(page.item, "faqCard_" + i)
                    if (card) card.open = true
                }
            }
        }
    }

    function findCard(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = root.findCard(item.children[i], name)
            if (found) return found
        }
        return null
    }
}
