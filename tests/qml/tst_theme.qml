import QtQuick
import QtTest
import Qiro.Design

// The theme against its tables, in both schemes, and the text styles.
TestCase {
    id: testCase
    name: "Theme"
    when: windowShown
    visible: true   // the views under test take pointer events
    width: 400
    height: 400

    Component {
        id: textComponent
        QiroText { text: "Qiro" }
    }

    function cleanup() { Theme.dark = false }

    function test_schemes_data() {
        return [
            { tag: "light", dark: false, scaffold: "#f9fafb", surface: "#ffffff", card: "#ffffff",
              cardBorder: "#e5e7eb", input: "#ffffff", inputBorder: "#e5e7eb", divider: "#f3f4f6",
              appBar: "#ffffff", appBarText: "#111827", text: "#111827", primary: "#1a1a2e",
              secondary: "#e94560", sheet: "#ffffff", nav: "#ffffff", outlinedText: "#1a1a2e",
              shimmerBase: "#e5e7eb", shimmerHighlight: "#f9fafb" },
            { tag: "dark", dark: true, scaffold: "#0d0d1a", surface: "#1a1a2e", card: "#1a1a2e",
              cardBorder: "#2d2d4a", input: "#252540", inputBorder: "#2d2d4a", divider: "#2d2d4a",
              appBar: "#0d0d1a", appBarText: "#f9fafb", text: "#f9fafb", primary: "#e94560",
              secondary: "#0f3460", sheet: "#1a1a2e", nav: "#1a1a2e", outlinedText: "#f9fafb",
              shimmerBase: "#1a1a2e", shimmerHighlight: "#2d2d4a" }
        ]
    }

    function test_schemes(data) {
        Theme.dark = data.dark
        const checks = {
            scaffold: Theme.scaffold, surface: Theme.surface, card: Theme.card.color,
            cardBorder: Theme.card.border, input: Theme.input.fill, inputBorder: Theme.input.border,
            divider: Theme.divider.color, appBar: Theme.appBar.background, appBarText: Theme.appBar.foreground,
            text: Theme.textColor, primary: Theme.primary, secondary: Theme.secondary,
            sheet: Theme.bottomSheet.color, nav: Theme.bottomNav.background,
            outlinedText: Theme.outlinedButton.foreground, shimmerBase: Theme.shimmer.base,
            shimmerHighlight: Theme.shimmer.highlight
        }
        for (const key in checks)
            verify(Qt.colorEqual(checks[key], data[key]), key + ": " + checks[key] + " != " + data[key])
    }

    function test_componentValues() {
        compare(Theme.filledButton.radius, 14)
        compare(Theme.filledButton.paddingH, 24)
        compare(Theme.filledButton.paddingV, 16)
        verify(Qt.colorEqual(Theme.filledButton.background, "#e94560"))
        compare(Theme.input.radius, 14)
        compare(Theme.input.focusedBorderWidth, 1.5)
        verify(Qt.colorEqual(Theme.input.focusedBorder, "#e94560"))
        compare(Theme.card.radius, 16)
        compare(Theme.card.borderWidth, 0.5)
        compare(Theme.bottomSheet.radius, 24)
        compare(Theme.bottomNav.elevation, 8)
        compare(Theme.appBar.title.font.family, "Outfit")
        compare(Theme.appBar.title.font.pixelSize, 18)
        compare(Theme.appBar.title.font.weight, Font.DemiBold)
    }

    // Where the dark theme keeps the toolkit's defaults it must not repeat
    // the light theme's own settings.
    function test_darkKeepsToolkitDefaults_data() {
        return [
            { tag: "tertiary", read: () => Theme.tertiary },
            { tag: "chip fill", read: () => Theme.chip.background },
            { tag: "chip label size", read: () => Theme.chip.text.font.pixelSize },
            { tag: "chip radius", read: () => Theme.chip.radius },
            { tag: "outlined button label", read: () => Theme.outlinedButton.text.font.pixelSize },
            { tag: "text button label weight", read: () => Theme.textButton.text.font.weight },
            { tag: "input label colour", read: () => String(Theme.input.labelStyle.color) },
            { tag: "input padding", read: () => Theme.input.padding }
        ]
    }

    function test_darkKeepsToolkitDefaults(data) {
        const light = String(data.read())
        Theme.dark = true
        verify(String(data.read()) !== light, data.tag + " is the light value in the dark theme: " + light)
    }

    function test_lightComponentSettings() {
        verify(Qt.colorEqual(Theme.tertiary, "#0f3460"))
        verify(Qt.colorEqual(Theme.chip.background, "#f3f4f6"))
        compare(Theme.chip.text.font.pixelSize, 12)
        compare(Theme.outlinedButton.text.font.pixelSize, 16)
        compare(Theme.textButton.text.font.pixelSize, 14)
        compare(Theme.textButton.text.font.weight, Font.DemiBold)
        verify(Qt.colorEqual(Theme.input.labelStyle.color, "#6b7280"))
        compare(Theme.input.padding, 16)
    }

    function test_textStyles_data() {
        return [
            { tag: "heading1", style: Theme.heading1, family: "Outfit", size: 32, weight: Font.Bold, height: 1.2 },
            { tag: "heading2", style: Theme.heading2, family: "Outfit", size: 24, weight: Font.Bold, height: 1.25 },
            { tag: "heading3", style: Theme.heading3, family: "Outfit", size: 20, weight: Font.DemiBold, height: 1.3 },
            { tag: "heading4", style: Theme.heading4, family: "Outfit", size: 18, weight: Font.DemiBold, height: 1.3 },
            { tag: "bodyLarge", style: Theme.bodyLarge, family: "Inter", size: 16, weight: Font.Normal, height: 1.5 },
            { tag: "bodyMedium", style: Theme.bodyMedium, family: "Inter", size: 14, weight: Font.Normal, height: 1.5 },
            { tag: "bodySmall", style: Theme.bodySmall, family: "Inter", size: 12, weight: Font.Normal, height: 1.5 },
            { tag: "label", style: Theme.label, family: "Inter", size: 14, weight: Font.Medium, height: 1.4 },
            { tag: "labelSmall", style: Theme.labelSmall, family: "Inter", size: 12, weight: Font.Medium, height: 1.4 },
            { tag: "caption", style: Theme.caption, family: "Inter", size: 11, weight: Font.Normal, height: 1.4 },
            { tag: "button", style: Theme.button, family: "Inter", size: 16, weight: Font.DemiBold, height: 1.25 }
        ]
    }

    function test_textStyles(data) {
        compare(data.style.font.family, data.family)
        compare(data.style.font.pixelSize, data.size)
        compare(data.style.font.weight, data.weight)
        compare(data.style.lineHeight, data.size * data.height)
        compare(data.style.font.letterSpacing, 0)
    }

    function test_currencyAndMono() {
        const mono = Theme.mono(28)
        compare(mono.font.family, "DM Mono")
        compare(mono.font.pixelSize, 28)
        compare(mono.font.weight, Font.Medium)
        compare(mono.font.letterSpacing, 2.0)
        compare(mono.lineHeight, 0)
        const currency = Theme.currency(28)
        compare(currency.font.weight, Font.Bold)
        compare(currency.font.letterSpacing, 0)
        verify(!Theme.hasColor(currency.color))
        verify(Qt.colorEqual(Theme.mono(14, Theme.error).color, "#ef4444"))
    }

    function test_textColours() {
        const body = createTemporaryObject(textComponent, testCase, { textStyle: Theme.bodyMedium })
        verify(Qt.colorEqual(body.color, "#111827"))
        Theme.dark = true
        verify(Qt.colorEqual(body.color, "#f9fafb"), "follows the theme at once")
        const button = createTemporaryObject(textComponent, testCase, { textStyle: Theme.button })
        verify(Qt.colorEqual(button.color, "#ffffff"))
        const inked = createTemporaryObject(textComponent, testCase, { textStyle: Theme.restyle(Theme.button, { color: "#111827" }) })
        verify(Qt.colorEqual(inked.color, "#111827"))
        compare(inked.font.weight, Font.DemiBold)
    }

    // The families other views name resolve to the bundled faces.
    function test_familiesResolveToBundledFaces_data() {
        return [
            { tag: "Inter", family: Theme.fontBody }, { tag: "Outfit", family: Theme.fontHeading },
            { tag: "DM Mono", family: Theme.fontMono }, { tag: "DM Sans", family: Theme.fontSans },
            { tag: "Playfair Display", family: Theme.fontSerif }, { tag: "flags", family: Theme.fontEmoji },
            { tag: "icons", family: Icons.family },
            { tag: "rounded icons", family: Icons.roundedFamily }, { tag: "outlined icons", family: Icons.outlinedFamily }
        ]
    }

    function test_familiesResolveToBundledFaces(data) {
        const text = createTemporaryObject(textComponent, testCase, { "font.family": data.family })
        compare(text.fontInfo.family, data.family)
    }

    // The groups of single kinds of views are made on their first read:
    // each builds from its file, stays the same object, and one first read
    // in the dark scheme follows a switch back to light like the others.
    function test_groupsMadeOnFirstRead_data() {
        return [
            { tag: "qtWindow" },
            { tag: "appBar" },
            { tag: "filledButton" },
            { tag: "outlinedButton" },
            { tag: "textButton" },
            { tag: "input" },
            { tag: "card" },
            { tag: "chip" },
            { tag: "bottomSheet" },
            { tag: "bottomNav" },
            { tag: "qiroButton" },
            { tag: "pressable" },
            { tag: "backButton" },
            { tag: "filterChip" },
            { tag: "listItem" },
            { tag: "emptyState" },
            { tag: "tag" },
            { tag: "syncIndicator" },
            { tag: "loading" },
            { tag: "numpad" },
            { tag: "pinDots" },
            { tag: "shake" },
            { tag: "quantitySheet" },
            { tag: "pos" },
            { tag: "saleDone" },
            { tag: "sidebar" },
            { tag: "maintenance" },
            { tag: "stockAdvice" },
            { tag: "swap" },
            { tag: "motifCard" },
            { tag: "shimmer" },
            { tag: "settings" },
            { tag: "photo" },
            { tag: "addProduct" },
            { tag: "datePicker" },
            { tag: "customers" }
        ]
    }

    function test_groupsMadeOnFirstRead(data) {
        const group = Theme[data.tag]
        verify(group !== null && group !== undefined, data.tag + " was not made")
        verify(Theme[data.tag] === group, data.tag + " was made again")
    }

    function test_groupFirstReadInTheDarkFollowsTheScheme() {
        Theme.dark = true
        verify(Qt.colorEqual(Theme.settings.rowFill, "#1a1a2e"), "dark: " + Theme.settings.rowFill)
        Theme.dark = false
        verify(Qt.colorEqual(Theme.settings.rowFill, "#ffffff"), "light: " + Theme.settings.rowFill)
        compare(Theme.swap.sectionLabel.font.capitalization, Font.AllUppercase)
    }
}
