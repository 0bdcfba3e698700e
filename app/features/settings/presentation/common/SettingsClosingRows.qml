import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The rows both settings pages end with: the sync row, support and legal
// links, and "Log Out". `page` is the page's state class; `host` is where
// the sheets open and their messages show.
Column {
    id: shared
    required property var page
    required property Item host
    property var texts: AppTexts.current

    width: parent ? parent.width : implicitWidth

    SettingsSectionHeader { label: shared.texts.settingsSectionSync }
    SettingsRow {
        objectName: "syncRow"
        icon: SettingsIcons.sync
        title: shared.page.syncTitle
        subtitle: shared.page.syncSubtitle
        subtitleColor: shared.page.syncColor
        onTapped: syncSheet.createObject(shared.host, { status: shared.page.syncStatus, count: shared.page.syncCount,
                                                        messageTarget: shared.host, texts: shared.texts }).open()
    }

    SettingsSectionHeader { label: shared.texts.settingsSectionSupport }
    SettingsRow { objectName: "faqRow"; icon: SettingsIcons.help; title: shared.texts.settingsHelpFaq; onTapped: shared.page.openFaq() }
    SettingsRow {
        objectName: "contactRow"
        icon: SettingsIcons.support
        title: shared.texts.settingsContactSupport
        onTapped: shared.page.openContactSupport()
    }
    SettingsRow { objectName: "bugRow"; icon: SettingsIcons.bug; title: shared.texts.settingsReportBug; onTapped: shared.page.openBugReport() }
    SettingsRow { objectName: "privacyRow"; icon: SettingsIcons.privacy; title: shared.texts.settingsPrivacy; onTapped: shared.page.openPrivacy() }
    SettingsRow { objectName: "termsRow"; icon: SettingsIcons.document; title: shared.texts.settingsTerms; onTapped: shared.page.openTerms() }

    Item { width: Theme.size.hairline; height: Theme.space.md }
    QiroButton {
        objectName: "logOutButton"
        width: parent.width
        isOutlined: true
        color: Theme.error
        label: shared.texts.settingsLogOut
        // The button plays the medium haptic itself.
        onPressed: {
            const sheet = logOutSheet.createObject(shared.host, { texts: shared.texts })
            sheet.confirmed.connect(() => shared.page.confirmLogOut())
            sheet.open()
        }
    }

    Component { id: syncSheet; SyncStatusSheet {} }
    Component { id: logOutSheet; LogOutSheet {} }
}
