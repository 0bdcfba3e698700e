import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// The owner's settings hub, top to bottom: the unsynced-data warning, the
// account rows, stores, appearance, the POS and expense preferences, the
// notification switches, sync, support, "Log Out" and the danger zone.
Rectangle {
    id: screen
    objectName: "ownerSettings"
    property var texts: AppTexts.current
    color: Theme.scaffold

    OwnerSettingsState {
        id: hub
        objectName: "ownerSettingsState"
        onMessage: (text, background) => SnackBar.show(screen, text, background)
    }

    // Shown again after a screen above it was closed: built again.
    onVisibleChanged: if (visible) hub.rebuild()

    SettingsPageBar { id: bar; title: screen.texts.settingsTitle }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        Column {
            id: column
            x: RouterViews.contentInset(scroller.width)
            width: scroller.width - 2 * x
            topPadding: Theme.space.md
            bottomPadding: Theme.space.xl

            UnsyncedDataBanner {
                objectName: "unsyncedBanner"
                visible: hub.bannerVisible
                title: hub.bannerTitle
                body: screen.texts.settingsUnsyncedBody
                tone: hub.bannerColor
                failed: hub.bannerFailed
            }

            SettingsSectionHeader { label: screen.texts.settingsSectionAccount }
            SettingsProfileTile {
                objectName: "profileTile"
                initials: hub.profileInitials
                name: hub.profileName
                phone: hub.profilePhone
                actionLabel: screen.texts.settingsEditProfile
                onAction: hub.openEditProfile()
            }
            SettingsRow {
                objectName: "changePinRow"
                icon: SettingsIcons.lock
                title: screen.texts.settingsChangePin
                subtitle: screen.texts.settingsChangePinSubtitle
                onTapped: hub.openChangePin()
            }
            SettingsRow {
                objectName: "rejectedRow"
                visible: hub.rejectedVisible
                icon: SettingsIcons.errorOutline
                title: screen.texts.settingsRejectedItems
                subtitle: hub.rejectedSubtitle
                onTapped: hub.openRejectedItems()
            }
            SettingsRow {
                objectName: "receiptLayoutRow"
                icon: SettingsIcons.receipt
                title: screen.texts.settingsReceiptLayout
                subtitle: screen.texts.settingsReceiptLayoutSubtitle
                onTapped: hub.openReceiptLayout()
            }
            // The assistant listing card of the current store, made anew for each store.
            Loader {
                objectName: "agentListingLoader"
                width: parent.width
                height: item ? item.implicitHeight : 0
                active: StoreBloc.loaded && StoreBloc.currentStoreId !== ""
                sourceComponent: AgentListingCard { storeId: StoreBloc.currentStoreId }
            }
            SettingsRow {
                objectName: "exportRow"
                icon: SettingsIcons.download
                title: screen.texts.settingsExportData
                subtitle: screen.texts.settingsExportDataSubtitle
                onTapped: hub.exportMyData()
            }

            SettingsSectionHeader { label: screen.texts.settingsSectionStores }
            SettingsRow {
                objectName: "currencyRow"
                icon: SettingsIcons.money
                title: screen.texts.settingsCurrency
                subtitle: hub.currencyName
                onTapped: {
                    if (!hub.startCurrencyChange()) return
                    const sheet = currencySheet.createObject(screen, { selectedCode: hub.currencyCode, texts: screen.texts })
                    sheet.picked.connect(code => hub.currencyChosen(code))
                    sheet.open()
                }
            }
            SettingsRow {
                objectName: "storesRow"
                icon: SettingsIcons.store
                title: screen.texts.settingsManageStores
                subtitle: hub.storeCountText
                onTapped: hub.openManageStores()
            }
            SettingsRow {
                objectName: "storeSettingsRow"
                icon: SettingsIcons.settings
                title: screen.texts.settingsCurrentStore
                subtitle: screen.texts.settingsCurrentStoreSubtitle
                onTapped: hub.openStoreSettings()
            }

            SettingsAppearanceRows { page: hub; texts: screen.texts }

            SettingsSectionHeader { label: screen.texts.settingsSectionPos }
            SettingsSwitchRow {
                objectName: "priceOptionsSwitch"
                width: parent.width
                icon: SettingsIcons.tag
                title: screen.texts.settingsPriceOptions
                subtitle: screen.texts.settingsPriceOptionsSubtitle
                checked: hub.showPriceOptions
                onToggled: value => hub.setShowPriceOptions(value)
            }
            SettingsSectionHeader { label: screen.texts.settingsSectionExpenses }
            SettingsSwitchRow {
                objectName: "autoTrackSwitch"
                width: parent.width
                icon: SettingsIcons.inventory
                title: screen.texts.settingsAutoTrack
                subtitle: screen.texts.settingsAutoTrackSubtitle
                checked: hub.autoTrackExpense
                onToggled: value => hub.setAutoTrackExpense(value)
            }
            SettingsSectionHeader { label: screen.texts.settingsSectionNotifications }
            Repeater {
                model: hub.notificationRows
                SettingsSwitchRow {
                    required property var modelData
                    required property int index
                    objectName: "notificationSwitch" + index
                    width: parent.width
                    icon: SettingsIcons.notifications
                    title: modelData.title
                    subtitle: modelData.subtitle
                    checked: modelData.value
                    onToggled: value => hub.setNotification(index, value)
                }
            }
            SettingsClosingRows {
                page: hub
                host: screen
                texts: screen.texts
            }

            SettingsSectionHeader { label: screen.texts.settingsSectionDanger }
            SettingsRow {
                objectName: "deleteAccountRow"
                icon: SettingsIcons.deleteForever
                title: screen.texts.settingsDeleteAccount
                accentColor: Theme.error
                onTapped: hub.openDeleteAccount()
            }
        }
    }

    Component { id: currencySheet; CurrencyPickerSheet {} }
}
