import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The appearance rows of both settings pages: the theme and the language.
// `page` is the page's state class.
Column {
    id: shared
    required property var page
    property var texts: AppTexts.current

    width: parent ? parent.width : implicitWidth

    SettingsSectionHeader { label: shared.texts.settingsSectionAppearance }
    SettingsChoiceRow {
        objectName: "themeRow"
        icon: SettingsIcons.palette
        title: shared.texts.settingsTheme
        options: [
            { label: shared.texts.settingsThemeDark, value: "dark" },
            { label: shared.texts.settingsThemeLight, value: "light" },
            { label: shared.texts.settingsThemeSystem, value: "system" }
        ]
        current: shared.page.themeMode
        onChosen: value => shared.page.setTheme(value)
    }
    SettingsChoiceRow {
        objectName: "languageRow"
        icon: SettingsIcons.language
        title: shared.texts.settingsLanguage
        options: [
            { label: shared.texts.settingsLanguageEnglish, value: "en" },
            { label: shared.texts.settingsLanguageFrench, value: "fr" }
        ]
        current: shared.page.languageCode
        onChosen: value => shared.page.setLanguage(value)
    }

}
