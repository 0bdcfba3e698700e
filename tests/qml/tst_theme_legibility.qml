import QtQuick
import QtTest
import Qiro.Design
import Qiro.Services
import Qiro.Settings

// What the user reads or ticks stands out from what it sits on, in the light
// and in the dark theme: the amount typed in a job prompt against its field,
// a check box's mark against its box (and the box in the theme's field
// colour), a button that reads as unavailable, and menu icons drawn in the
// deep blue on the navy surfaces.
TestCase {
    id: testCase
    name: "ThemeLegibility"
    when: windowShown
    visible: true
    width: 480
    height: 640

    Component {
        id: promptComponent
        AmountPrompt { objectName: "prompt"; symbol: "FCFA"; cancelLabel: "Cancel" }
    }
    Component {
        id: lineDialogComponent
        ReceiptAddLineDialog {}
    }
    Component {
        id: buttonComponent
        QiroButton { label: "Complete & checkout"; enabled: false; dimmed: true; width: 240 }
    }

    function cleanup() { Theme.dark = false }

    // The contrast ratio of two opaque colours (1 to 21).
    function luminance(c) {
        const lin = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
    }
    function contrast(a, b) {
        const la = luminance(a), lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    function test_foregroundStandsOut_data() {
        const rows = []
        for (const dark of [false, true]) {
            const theme = dark ? "dark" : "light"
            rows.push({ tag: theme + ": a prompt's typed amount on its field", dark: dark, least: 4.5, pair: () => {
                const prompt = createTemporaryObject(promptComponent, testCase)
                prompt.ask("Deposit", "1500")
                tryVerify(() => prompt.opened)
                return [prompt.input.color, prompt.input.background.color]
            } })
            rows.push({ tag: theme + ": a check box's mark on its box", dark: dark, least: 4.5, pair: () => {
                const dialog = createTemporaryObject(lineDialogComponent, testCase)
                const box = findChild(dialog, "receiptLineBlank")
                verify(box)
                compare(String(box.indicator.color), String(Theme.input.fill), "the box takes the field colour")
                return [box.palette.text, box.indicator.color]
            } })
            rows.push({ tag: theme + ": a check box's box on the sheet", dark: dark, least: 3, pair: () => {
                const dialog = createTemporaryObject(lineDialogComponent, testCase)
                const box = findChild(dialog, "receiptLineBlank")
                return [box.indicator.border.color, Theme.bottomSheet.color]
            } })
            rows.push({ tag: theme + ": a dimmed button's label on its fill", dark: dark, least: 3, pair: () => {
                const button = createTemporaryObject(buttonComponent, testCase)
                return [findChild(button, "buttonLabel").color, findChild(button, "buttonBody").color]
            } })
            rows.push({ tag: theme + ": a deep blue menu icon on the surface", dark: dark, least: 3, pair: () => {
                return [Theme.legible(Theme.palette().deepBlue), Theme.surface]
            } })
        }
        return rows
    }

    function test_foregroundStandsOut(data) {
        Theme.dark = data.dark
        const pair = data.pair()
        const ratio = contrast(pair[0], pair[1])
        verify(ratio >= data.least, data.tag + ": " + pair[0] + " on " + pair[1] + " has a contrast of " + ratio.toFixed(2))
    }

    // A dimmed button is not the accent one: it cannot be taken for ready.
    function test_aDimmedButtonLosesItsColour() {
        for (const dark of [false, true]) {
            Theme.dark = dark
            const button = createTemporaryObject(buttonComponent, testCase)
            verify(String(findChild(button, "buttonBody").color) !== String(Theme.accent))
            button.dimmed = false
            compare(String(findChild(button, "buttonBody").color), String(Theme.accent))
        }
    }
}
