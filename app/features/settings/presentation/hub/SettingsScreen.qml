import QtQuick
import Qiro.Bloc
import Qiro.Settings

// `/settings`: the salesperson's page for a signed-in salesperson, the owner
// hub for everyone else; chosen again whenever the signed-in user changes.
Item {
    id: screen
    objectName: "settingsScreen"
    property var texts: AppTexts.current

    SettingsEntryState { id: entry; objectName: "settingsEntryState" }

    Loader {
        anchors.fill: parent
        sourceComponent: entry.salesperson ? salespersonPage : ownerPage
    }
    Component { id: ownerPage; OwnerSettingsView { texts: screen.texts } }
    Component { id: salespersonPage; SalespersonSettingsScreen { texts: screen.texts } }
}
