import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Notifications

// The notifications screen as scripts/screenshots renders it, in the theme
// and language given: "list" (two unread, one read), "unread" (the unread
// filter with one marked read) and "empty". No services run: the screen is
// shown over a stand-in of its state.
QiroSnackBarHost {
    id: root

    property string screen: "NotificationsScreen"
    property string scene: "list"
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    ListModel {
        id: sampleItems
        Component.onCompleted: {
            const unread = root.scene === "unread"
            append({ notificationId: "n1", title: "New sale at Boutique Akwa", body: "A sale of 89,000 FCFA was recorded.",
                     timeText: "5/3/2026 10:07", isRead: unread })
            append({ notificationId: "n2", title: "Low stock: Screen protector", body: "Only 3 left at Boutique Akwa.",
                     timeText: "5/3/2026 07:27", isRead: false })
            if (!unread) append({ notificationId: "n3", title: "Notification", body: "", timeText: "--", isRead: true })
        }
    }
    ListModel { id: noItems }

    QtObject {
        id: sample
        readonly property bool empty: root.scene === "empty"
        property bool french: root.language === "fr"
        property bool loading: false
        property bool unreadOnly: root.scene === "unread"
        property int unreadCount: empty ? 0 : (unreadOnly ? 1 : 2)
        property string unreadChip: root.texts.notifUnreadBefore + unreadCount + ")"
        property var items: empty ? noItems : sampleItems
        property int count: empty ? 0 : (unreadOnly ? 2 : 3)
        function showFilter(f) {}
        function reload() {}
        function markRead(id) {}
        function markAllRead() {}
    }

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Qiro/Notifications/NotificationsScreen.qml",
                                         { texts: root.texts, feed: sample })
    }
}
