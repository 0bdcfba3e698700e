import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The store settings screen and the assistant listing card as
// scripts/screenshots renders them, in the theme and language given, with
// the tax editor ("tax") or the business type sheet ("business") open when
// `scene` names it. No services run: the screen shows its empty state (no
// store) and the card its unlisted state.
QiroSnackBarHost {
    id: root

    property string screen: "StoreSettingsScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffold
        visible: root.screen === "AgentListingCard"
        AgentListingCard {
            x: Theme.size.pageMargin
            y: Theme.size.pageMargin
            width: Math.min(parent.width - 2 * Theme.size.pageMargin, StoreSettingsTheme.columnMaxWidth)
            storeId: ""
            texts: root.texts
        }
    }

    Loader {
        id: page
        anchors.fill: parent
        active: root.screen === "StoreSettingsScreen"
        onLoaded: opener.start()
        Component.onCompleted: if (active) setSource("qrc:/Qiro/Settings/StoreSettingsScreen.qml", { texts: root.texts })
    }

    StoreSettingsState { id: storeState }

    Timer {
        id: opener
        interval: 100
        onTriggered: {
            let popup = null
            if (root.scene === "tax") {
                popup = Qt.createComponent("qrc:/Qiro/Settings/TaxEditorDialog.qml")
                        .createObject(page.item, { state: storeState, texts: root.texts, configured: true })
                popup.start("VAT", "19.25")
            } else if (root.scene === "business") {
                popup = Qt.createComponent("qrc:/Qiro/Settings/BusinessTypeSheet.qml")
                        .createObject(page.item, { state: storeState, texts: root.texts })
                popup.open()
            }
        }
    }
}
