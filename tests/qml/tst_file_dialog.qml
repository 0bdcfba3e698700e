import QtQuick
import QtQuick.Dialogs
import QtQuick.Templates as T
import QtTest
import Qiro.Design

// Qt's own file window, as FileDialogs.open opens it where the desktop
// offers none: it draws in the theme's colours, light and dark, every text of
// it readable on what it is drawn on, and follows a change of theme at its
// next opening.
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

    // An open dialog on this folder, which holds files: the first row is
    // the selected one.
    FileDialog {
        id: openDialog
        parentWindow: testCase.Window.window
        fileMode: FileDialog.OpenFile
        currentFolder: Qt.resolvedUrl(".")
    }

    function cleanup() {
        for (const d of [dialog, openDialog]) {
            d.close()
            tryVerify(() => !d.visible)
        }
        Theme.dark = false
    }

    // The contrast ratio of two colours (1 to 21), as the accessibility
    // guidelines measure it.
    function contrast(a, b) {
        const channel = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
        const luminance = c => 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
        const la = luminance(a)
        const lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }
    function verifyReadable(text, background, what) {
        verify(contrast(text, background) >= 4.5,
               what + ": " + text + " on " + background + " (contrast " + contrast(text, background).toFixed(2) + ")")
    }
    // The items below `item` (itself included) that `accept` takes.
    function itemsBelow(item, accept) {
        let found = accept(item) ? [item] : []
        for (let i = 0; i < item.children.length; ++i) found = found.concat(itemsBelow(item.children[i], accept))
        return found
    }
    function typeIs(item, name) { return String(item).indexOf(name) >= 0 }
    function paints(rectangle) {
        return rectangle && rectangle.visible && rectangle.color !== undefined && rectangle.color.a > 0
    }
    // The colour `item` is drawn on: that of the nearest ancestor's visible
    // background, or of a rectangle an ancestor draws behind its children.
    function backgroundOf(item) {
        for (let a = item.parent; a; a = a.parent) {
            for (let i = 0; i < a.children.length; ++i) {
                const child = a.children[i]
                if (child !== item && child.z < 0 && typeIs(child, "Rectangle") && paints(child)) return child.color
            }
            if (paints(a.background)) return a.background.color
        }
        return undefined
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

    function test_everyTextOfQtsFileWindowIsReadable_data() {
        return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
    }

    function test_everyTextOfQtsFileWindowIsReadable(data) {
        Theme.dark = data.dark
        const window = openedWindow()
        // The path bar: the folders' buttons on the bar's own background.
        const bar = itemsBelow(window, item => typeIs(item, "FolderBreadcrumbBar"))[0]
        verify(bar, "the path bar is shown")
        const folders = itemsBelow(bar, item => typeIs(item, "Button") && item.text !== undefined && item.text.length > 0)
        verify(folders.length > 0, "the path bar shows the folders")
        for (const button of folders) verifyReadable(button.contentItem.color, backgroundOf(button), "the path bar's \"" + button.text + "\"")
        // The labels under the list, on the window's footer.
        for (const name of ["File name", "Filter"]) {
            const label = itemsBelow(window, item => typeIs(item, "Label") && item.text === name && item.visible)[0]
            verify(label, "\"" + name + "\" is shown")
            verifyReadable(label.color, backgroundOf(label), "\"" + name + "\"")
        }
        dialog.close()
        tryVerify(() => !dialog.visible)

        // The selected row of a folder's list: its name on the selection.
        verify(FileDialogs.open(openDialog, testCase))
        tryVerify(() => openDialog.visible)
        const list = findChild(T.Overlay.overlay, "fileDialogListView")
        tryVerify(() => list.count > 0 && list.currentItem, 5000, "the folder's files are listed")
        const row = list.currentItem
        verify(row.highlighted, "the first row is the selected one")
        const name = itemsBelow(row, item => typeIs(item, "Label") && item.text === row.fileName)[0]
        verify(name, "the row shows its file's name")
        verifyReadable(name.color, backgroundOf(name), "the selected row")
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
