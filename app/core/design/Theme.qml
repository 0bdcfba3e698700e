pragma Singleton
import QtQuick
import Qiro.Design

// The one place every screen takes its colours, fonts, sizes and text
// styles from. `dark` chooses the dark or the light values; the shell sets it
// from the user's theme mode and every binding follows in the same frame,
// with no cross-fade. The groups of single kinds of views (Theme.pos,
// Theme.settings, ...) are in theme/ and made when first read (ThemeGroups).
ThemeGroups {
    id: theme

    property bool dark: false

    // ---- Fonts ------------------------------------------------------------
    readonly property string fontBody: "Inter"          // body and control text
    readonly property string fontHeading: "Outfit"      // headings, titles, tags
    readonly property string fontMono: "DM Mono"        // amounts, codes, PIN digits
    readonly property string fontSans: "DM Sans"
    readonly property string fontSerif: "Playfair Display"
    readonly property string fontEmoji: "Noto Color Emoji"  // country flags

    // ---- Spacing and sizes ----------------------------------------------------
    // The steps of free space between and around views.
    readonly property QtObject space: QtObject {
        readonly property real xxs: 2
        readonly property real xs: 4
        readonly property real xsm: 6
        readonly property real sm: 8
        readonly property real smd: 12
        readonly property real md: 16
        readonly property real mdl: 20
        readonly property real lg: 24
        readonly property real xl: 32
        readonly property real xxl: 40
        readonly property real xxxl: 48
        readonly property real row: 14   // between a list row's icon and its text
        readonly property real shadowDrop: 6  // a soft shadow's offset below its tile
    }
    // Corner radii of boxes that screens draw themselves.
    readonly property QtObject radius: QtObject {
        readonly property real bar: 2       // thin bars and handles
        readonly property real track: 4     // progress tracks
        readonly property real box: 12      // message boxes, code boxes
        readonly property real tile: 16     // choice tiles
        readonly property real logo: 24     // product-mark tiles
        readonly property real shadowSpread: 2  // a soft shadow past its tile's edges
    }
    // Sizes shared by screens.
    readonly property QtObject size: QtObject {
        readonly property real control: 56        // text fields, buttons, the country chip
        readonly property real content: 480       // the centred content column's widest
        readonly property real pageMargin: 24     // content column from the window's sides
        readonly property real pageTop: 16        // content column from the top
        readonly property real pageBottom: 24     // content column from the bottom
        readonly property real tinyIcon: 16
        readonly property real smallIcon: 20
        readonly property real icon: 24
        readonly property real largeIcon: 28
        readonly property real tileIcon: 32
        readonly property real panelIcon: 40
        readonly property real heroIcon: 48
        readonly property real loader: 36         // QiroLoading on its own
        readonly property real smallLoader: 24    // QiroLoading under PIN dots
        readonly property real codeBoxWidth: 48   // one box of the one-time code
        readonly property real codeDigit: 24
        readonly property real phoneDigits: 16    // dial code and number of the owner login
        readonly property real signupPhoneDigits: 20
        readonly property real sheetMaxWidth: 640 // bottom sheets and legal text on wide windows
        readonly property real sheetRow: 52
        readonly property real accentBar: 40      // the short accent bar under a product name
        readonly property real bar: 4             // its thickness, and progress tracks
        readonly property real pad: 360           // the PIN pad's widest on a PIN screen
        readonly property real hairline: 1
        readonly property real splashTile: 104    // the product-mark tile of the splash
        readonly property real welcomeTile: 88    // the product-mark tile of the welcome screen
        readonly property real pill: 36           // language switch and help pills
        readonly property real pillOption: 28     // one option inside the language switch
        readonly property real pillOptionWidth: 44
    }
    // Durations of screens' own entrances and fades (before Motion.scaled).
    readonly property QtObject duration: QtObject {
        readonly property int entrance: 280       // title, fields, pad, buttons
        readonly property int backEntrance: 250   // the back button's fade
        readonly property int fade: 200           // messages and error boxes
    }
    // How far an entering view slides up (of its own height) and how far a
    // title slides (pixels).
    readonly property real entranceSlide: 0.06
    readonly property real entranceLift: 16

    // ---- Palette (light/dark choices of the app's colours) -----------------
    // The palette itself, for the module's other token files: they reach
    // Theme, but not the module's C++ types. A function rather than a
    // property, so that it answers while Theme is still being made (a token
    // file read first makes Theme, and its properties are set only later).
    function palette() { return QiroPalette }
    readonly property color accent: QiroPalette.accent
    readonly property color success: QiroPalette.success
    readonly property color warning: QiroPalette.warning
    readonly property color error: QiroPalette.error
    readonly property color info: QiroPalette.info
    readonly property color white: QiroPalette.white
    readonly property color grey: QiroPalette.grey
    readonly property color lightGrey: QiroPalette.lightGrey

    // Colour scheme roles ("textOnX" is the scheme's on-X colour).
    readonly property color primary: dark ? QiroPalette.accent : QiroPalette.navy
    readonly property color textOnPrimary: QiroPalette.white
    readonly property color secondary: dark ? QiroPalette.deepBlue : QiroPalette.accent
    readonly property color textOnSecondary: QiroPalette.white
    readonly property color tertiary: dark ? toolkitDark.tertiary : QiroPalette.deepBlue
    readonly property color textOnError: dark ? QiroPalette.black : QiroPalette.white
    readonly property color surface: dark ? QiroPalette.navy : QiroPalette.white
    readonly property color textOnSurface: dark ? QiroPalette.nearWhite : QiroPalette.ink
    readonly property color outline: dark ? QiroPalette.darkLine : QiroPalette.lightLine
    readonly property color background: dark ? QiroPalette.darkBackground : QiroPalette.white
    readonly property color textOnBackground: dark ? QiroPalette.white : QiroPalette.black

    // The page behind every screen, and the colour text takes by default.
    readonly property color scaffold: dark ? QiroPalette.night : QiroPalette.nearWhite
    readonly property color textColor: textOnSurface
    // Surfaces that views paint: fills of raised controls, borders, lines.
    readonly property color raised: dark ? QiroPalette.darkRaised : QiroPalette.lightSubtle
    readonly property color line: dark ? QiroPalette.darkLine : QiroPalette.lightLine
    readonly property color neutralSnack: QiroPalette.darkRaised
    // Secondary text on the always-dark screens (start-up failure, maintenance).
    readonly property color dimOnDark: Qt.rgba(1, 1, 1, 0.5)
    readonly property color softOnDark: Qt.rgba(1, 1, 1, 0.7)

    // What the dark theme leaves to the toolkit's Material 3 dark defaults
    // (the light theme sets these itself).
    readonly property QtObject toolkitDark: QtObject {
        readonly property color tertiary: "#efb8c8"
        readonly property color onSurfaceVariant: "#cac4d0"
        readonly property color outline: "#938f99"
        // Buttons' and chips' own label style: the text theme's labelLarge.
        readonly property var labelLarge: theme.style(theme.fontBody, 14, Font.Medium, 0)
        readonly property real inputPaddingH: 12
        readonly property real inputPaddingV: 16
        readonly property real chipPadding: 8
        readonly property real chipRadius: 8
    }

    // `color` with alpha `alpha` (0..1).
    function alpha(color, alpha) { return QiroPalette.withAlpha(color, alpha) }
    // A colour that marks an icon or a tile on the theme's surfaces: as it
    // is, except that in the dark theme a colour too dark to be seen on the
    // navy surfaces (the deep blue of some menu entries) is lifted to a
    // lighter tone of its own hue.
    function legible(color) {
        if (!dark || color.hslLightness >= legibleLightness) return color
        return Qt.hsla(color.hslHue, color.hslSaturation, legibleLightness, color.a)
    }
    readonly property real legibleLightness: 0.6

    // ---- Text styles --------------------------------------------------------
    // A style is { font, lineHeight (pixels, 0 = the font's own), color
    // (undefined = the surrounding text colour) }; QiroText applies one.
    function style(family, size, weight, height, spacing, color) {
        const f = { family: family, pixelSize: size, weight: weight }
        if (spacing !== undefined) f.letterSpacing = spacing
        const s = { font: Qt.font(f), lineHeight: height ? size * height : 0 }
        if (hasColor(color)) s.color = color
        return s
    }
    function hasColor(color) { return color !== undefined && color !== null }
    readonly property var heading1: style(fontHeading, 32, Font.Bold, 1.2)
    readonly property var heading2: style(fontHeading, 24, Font.Bold, 1.25)
    readonly property var heading3: style(fontHeading, 20, Font.DemiBold, 1.3)
    readonly property var heading4: style(fontHeading, 18, Font.DemiBold, 1.3)
    readonly property var bodyLarge: style(fontBody, 16, Font.Normal, 1.5)
    readonly property var bodyMedium: style(fontBody, 14, Font.Normal, 1.5)
    readonly property var bodySmall: style(fontBody, 12, Font.Normal, 1.5)
    readonly property var label: style(fontBody, 14, Font.Medium, 1.4)
    readonly property var labelSmall: style(fontBody, 12, Font.Medium, 1.4)
    readonly property var caption: style(fontBody, 11, Font.Normal, 1.4)
    readonly property var button: style(fontBody, 16, Font.DemiBold, 1.25, undefined, QiroPalette.white)
    // Amounts: bold DM Mono at `size`.
    function currency(size, color) { return style(fontMono, size, Font.Bold, 0, undefined, color) }
    // A country flag (an emoji flag sequence) at `size`.
    function flag(size) { return style(fontEmoji, size, Font.Normal, 0) }
    // Codes and digits: medium DM Mono at `size`, letter spacing 2.
    function mono(size, color) { return style(fontMono, size, Font.Medium, 0, 2.0, color) }
    // `base` with single properties changed: { weight, letterSpacing,
    // capitalization (Font.AllUppercase for a heading in capitals), color }.
    function restyle(base, changes) {
        const f = { family: base.font.family, pixelSize: base.font.pixelSize,
                    weight: changes.weight !== undefined ? changes.weight : base.font.weight,
                    letterSpacing: changes.letterSpacing !== undefined ? changes.letterSpacing : base.font.letterSpacing,
                    capitalization: changes.capitalization !== undefined ? changes.capitalization : base.font.capitalization }
        const s = { font: Qt.font(f), lineHeight: base.lineHeight }
        const color = hasColor(changes.color) ? changes.color : base.color
        if (hasColor(color)) s.color = color
        return s
    }
    // `base` (with `changes`, as restyle takes them) shown in capitals,
    // whatever the text's own case: labels above groups, badges.
    function capitals(base, changes) {
        const all = { capitalization: Font.AllUppercase }
        for (const key in changes) all[key] = changes[key]
        return restyle(base, all)
    }

    readonly property QtObject divider: QtObject {
        readonly property color color: theme.dark ? QiroPalette.darkLine : QiroPalette.lightSubtle
        readonly property real thickness: 1
    }

    readonly property QtObject snackBar: QtObject {
        readonly property real margin: 16
        readonly property real radius: 14
        readonly property real padding: 14
        readonly property int fadeMs: 150
        // Stacking order of the bar among the window's popups: above every sheet.
        readonly property real layer: 1000
    }

}
