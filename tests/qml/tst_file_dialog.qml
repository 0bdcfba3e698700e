import QtQuick
import QtQuick.Dialogs
import QtQuick.Templates as T
import QtTest
import Qiro.Design

// Qt's own file window, as FileDialogs.open opens it where the desktop
// offers none: it draws in the theme's colours, light and dark, and follows
// a change of theme at its next opening.
TestCase {
    id: testCase
    name: "FileDialogWindow"
    when: windowShown
    visible: true
    width: 800
    height: 600

    FileDialog {
        id: dialog
        parentWindow: testCase.Window.window
        fileMode: FileDialog.SaveFile
        title: "Qiro, my data export"
    }

    function cleanup() {
        dialog.close()
        tryVerify(() => !dialog.visible)
        Theme.dark = false
    }

    // The window's own item (what its parts inherit their palette from),
    // once FileDialogs.open has shown it.
    function openedWindow() {
        verify(FileDialogs.open(dialog, testCase))
        tryVerify(() => dialog.visible)
        const list = findChild(T.Overlay.overlay, "fileDialogListView")
        verify(list, "Qt's file window is shown")
        compare(findChild(T.Overlay.overlay, "dialogTitleBarLabel").text, "Qiro, my data export")
        return list.parent
    }

    function test_qtsFileWindowTakesTheThemesColours_data() {
        return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
    }

    function test_qtsFileWindowTakesTheThemesColours(data) {
        Theme.dark = data.dark
        const window = openedWindow()
        // The window's controls draw with the palette it was given.
        for (const role of ["window", "windowText", "base", "text", "button", "buttonText", "highlight", "mid", "light", "dark"]) {
            verify(Qt.colorEqual(window.palette[role], Theme.qtWindow[role]),
                   role + " is " + window.palette[role] + ", not " + Theme.qtWindow[role])
        }
        const title = findChild(T.Overlay.overlay, "dialogTitleBarLabel")
        verify(Qt.colorEqual(title.color, Theme.textOnSurface), "the title is written in " + title.color)
    }

    function test_aChangeOfThemeReachesTheWindowAtItsNextOpening() {
        openedWindow()
        dialog.close()
        tryVerify(() => !dialog.visible)
        Theme.dark = true
        const window = openedWindow()
        verify(Qt.colorEqual(window.palette.window, Theme.surface), "the window is " + window.palette.window)
        verify(Qt.colorEqual(window.palette.windowText, Theme.textOnSurface), "its text is " + window.palette.windowText)
    }
}
