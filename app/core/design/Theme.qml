pragma Singleton
import QtQuick
import Qiro.Design

// The one place every screen takes its colours, fonts, sizes and text
// styles from. `dark` chooses the dark or the light values; the shell sets it
// from the user's theme mode and every binding follows in the same frame,
// with no cross-fade.
QtObject {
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

    // ---- Component themes of standard controls ------------------------------
    // The windows Qt builds itself (its file window) draw with the palette of
    // its controls; these are its roles in the theme (FileDialogs.open gives
    // them to the window).
    readonly property QtObject qtWindow: QtObject {
        readonly property color window: theme.surface
        readonly property color windowText: theme.textOnSurface
        readonly property color base: theme.dark ? QiroPalette.darkRaised : QiroPalette.white
        readonly property color alternateBase: theme.raised
        readonly property color text: theme.textOnSurface
        readonly property color button: theme.raised
        readonly property color buttonText: theme.textOnSurface
        readonly property color brightText: QiroPalette.white
        readonly property color highlight: QiroPalette.accent
        readonly property color highlightedText: QiroPalette.white
        readonly property color light: theme.raised
        readonly property color midlight: theme.line
        readonly property color mid: theme.line
        readonly property color dark: theme.line
        readonly property color shadow: QiroPalette.black
        readonly property color placeholderText: QiroPalette.grey
        readonly property color link: QiroPalette.accent
        readonly property color toolTipBase: theme.raised
        readonly property color toolTipText: theme.textOnSurface
        // Parts of the file window its palette does not reach: the path
        // bar's background (fixed white in some styles). The list's selected
        // row: a tint of the accent under the text's own colour (white on
        // the accent itself is too faint to read).
        readonly property color pathBar: base
        readonly property color selectedRow: Qt.tint(base, Qt.rgba(QiroPalette.accent.r, QiroPalette.accent.g,
                                                                   QiroPalette.accent.b, 0.25))
        readonly property color selectedRowText: theme.textOnSurface
    }
    readonly property QtObject appBar: QtObject {
        readonly property color background: theme.dark ? QiroPalette.night : QiroPalette.white
        readonly property color foreground: theme.dark ? QiroPalette.nearWhite : QiroPalette.ink
        readonly property real elevation: 0
        readonly property var title: theme.style(theme.fontHeading, 18, Font.DemiBold, 0)
    }
    readonly property QtObject filledButton: QtObject {
        readonly property color background: QiroPalette.accent
        readonly property color foreground: QiroPalette.white
        readonly property real paddingH: 24
        readonly property real paddingV: 16
        readonly property real radius: 14
        readonly property var text: theme.style(theme.fontBody, 16, Font.DemiBold, 0)
    }
    readonly property QtObject outlinedButton: QtObject {
        readonly property color foreground: theme.dark ? QiroPalette.nearWhite : QiroPalette.navy
        readonly property color border: theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
        readonly property real borderWidth: 1
        readonly property real paddingH: 24
        readonly property real paddingV: 16
        readonly property real radius: 14
        readonly property var text: theme.dark ? theme.toolkitDark.labelLarge
                                               : theme.style(theme.fontBody, 16, Font.DemiBold, 0)
    }
    readonly property QtObject textButton: QtObject {
        readonly property color foreground: QiroPalette.accent
        readonly property var text: theme.dark ? theme.toolkitDark.labelLarge
                                               : theme.style(theme.fontBody, 14, Font.DemiBold, 0)
    }
    readonly property QtObject input: QtObject {
        readonly property color fill: theme.dark ? QiroPalette.darkRaised : QiroPalette.white
        readonly property real padding: theme.dark ? theme.toolkitDark.inputPaddingH : 16
        readonly property real paddingV: theme.dark ? theme.toolkitDark.inputPaddingV : 16
        readonly property real radius: 14
        readonly property var labelStyle: theme.dark
            ? theme.style(theme.fontBody, 16, Font.Normal, 0, undefined, theme.toolkitDark.onSurfaceVariant)
            : theme.style(theme.fontBody, 14, Font.Normal, 0, undefined, QiroPalette.grey)
        readonly property var hintStyle: theme.style(theme.fontBody, 14, Font.Normal, 0, undefined, QiroPalette.lightGrey)
        readonly property color border: theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
        readonly property real borderWidth: 1
        readonly property color focusedBorder: QiroPalette.accent
        readonly property real focusedBorderWidth: 1.5
        readonly property color errorBorder: QiroPalette.error
        readonly property real errorBorderWidth: 1
        readonly property int decorationMs: 200
    }
    readonly property QtObject card: QtObject {
        readonly property color color: theme.dark ? QiroPalette.navy : QiroPalette.white
        readonly property real radius: 16
        readonly property real padding: 20
        readonly property color border: theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
        readonly property real borderWidth: 0.5
        readonly property real accentBorderWidth: 1
        readonly property real accentBorderAlpha: 0.25
    }
    readonly property QtObject chip: QtObject {
        readonly property color background: theme.dark ? "transparent" : QiroPalette.lightSubtle
        readonly property color border: theme.dark ? theme.toolkitDark.outline : "transparent"
        readonly property real borderWidth: theme.dark ? 1 : 0
        readonly property real paddingH: theme.dark ? theme.toolkitDark.chipPadding : 12
        readonly property real paddingV: theme.dark ? theme.toolkitDark.chipPadding : 6
        readonly property real radius: theme.dark ? theme.toolkitDark.chipRadius : 20
        readonly property var text: theme.dark ? theme.toolkitDark.labelLarge : theme.style(theme.fontBody, 12, Font.Medium, 0)
    }
    readonly property QtObject divider: QtObject {
        readonly property color color: theme.dark ? QiroPalette.darkLine : QiroPalette.lightSubtle
        readonly property real thickness: 1
    }
    readonly property QtObject bottomSheet: QtObject {
        readonly property color color: theme.dark ? QiroPalette.navy : QiroPalette.white
        readonly property real radius: 24
    }
    readonly property QtObject bottomNav: QtObject {
        readonly property color background: theme.dark ? QiroPalette.navy : QiroPalette.white
        readonly property real elevation: 8
        readonly property color selected: QiroPalette.accent
        readonly property color unselected: QiroPalette.lightGrey
    }

    // ---- Shared views --------------------------------------------------------
    readonly property QtObject qiroButton: QtObject {
        readonly property real height: 56
        readonly property real radius: 14
        readonly property real outlineWidth: 1.5
        readonly property real iconSize: 20
        readonly property real iconGap: 8
        readonly property real loaderDot: 6
        readonly property real loaderSpacing: 4
        readonly property real pressedScale: 0.96
        // A button that reads as unavailable.
        readonly property color dimmedFill: theme.dark ? QiroPalette.darkRaised : QiroPalette.lightLine
        readonly property color dimmedText: theme.dark ? QiroPalette.lightGrey : QiroPalette.grey
        readonly property int pressInMs: 100
        readonly property int pressOutMs: 150
    }
    readonly property QtObject pressable: QtObject {
        readonly property real pressedScale: 0.97
    }
    readonly property QtObject backButton: QtObject {
        readonly property real size: 40
        readonly property real radius: 12
        readonly property real iconSize: 16
        readonly property color fill: theme.dark ? QiroPalette.darkRaised : QiroPalette.lightSubtle
        readonly property color icon: theme.dark ? QiroPalette.white : QiroPalette.ink
    }
    readonly property QtObject filterChip: QtObject {
        readonly property real radius: 20
        readonly property real paddingH: 16
        readonly property real paddingV: 8
        readonly property real letterSpacing: 0.6
        readonly property color fill: theme.dark ? QiroPalette.darkRaised : QiroPalette.lightSubtle
        readonly property color text: QiroPalette.lightGrey
        readonly property int fillMs: 200
    }
    readonly property QtObject listItem: QtObject {
        readonly property real padding: 16
        readonly property real gapBelow: 12
        readonly property real radius: 14
        readonly property real borderWidth: 0.5
        readonly property int entranceMs: 280
        readonly property real slide: 0.06   // of its own height
    }
    readonly property QtObject emptyState: QtObject {
        readonly property real padding: 32
        readonly property real tile: 80
        readonly property real tileRadius: 24
        readonly property real iconSize: 40
        readonly property real tileAlpha: theme.dark ? 0.12 : 0.08
        readonly property real gap: 24
        readonly property real messageGap: 8
        readonly property int entranceMs: 280
        readonly property real tileStartScale: 0.6
        readonly property real slide: 0.1    // of its own height
    }
    readonly property QtObject tag: QtObject {
        readonly property var text: theme.capitals(theme.style(theme.fontHeading, 10, Font.Bold, 0, 1.2))
        readonly property real fillAlpha: 0.15
        readonly property real radius: 20
        readonly property real paddingH: 12
        readonly property real paddingV: 4
    }
    readonly property QtObject syncIndicator: QtObject {
        readonly property real size: 20
    }
    readonly property QtObject snackBar: QtObject {
        readonly property real margin: 16
        readonly property real radius: 14
        readonly property real padding: 14
        readonly property int fadeMs: 150
        // Stacking order of the bar among the window's popups: above every sheet.
        readonly property real layer: 1000
    }
    readonly property QtObject loading: QtObject {
        readonly property real dotFactor: 1 / 4       // of the size
        readonly property real spacingFactor: 1 / 6   // of the size
    }

    // ---- PIN pad and dots -----------------------------------------------------
    readonly property QtObject numpad: QtObject {
        readonly property real key: 80
        readonly property real rowGap: 12
        readonly property real maxWidth: 320
        readonly property real borderWidth: 0.5
        readonly property real pressedScale: 0.92
        readonly property int pressMs: 100
        readonly property real digitSize: 28
        readonly property real backspaceSize: 28
        readonly property color keyFill: theme.dark ? QiroPalette.darkRaised : QiroPalette.white
        readonly property color keyBorder: theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
        readonly property color digit: theme.dark ? QiroPalette.nearWhite : QiroPalette.ink
        readonly property color backspace: theme.dark ? QiroPalette.lightGrey : QiroPalette.grey
    }
    readonly property QtObject pinDots: QtObject {
        readonly property real size: 20
        readonly property real ring: 2
        readonly property real margin: 12           // each side of a dot
        readonly property color empty: theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
        readonly property int colorMs: 200
        readonly property int popMs: 300
        readonly property real popPeak: 1.4
        readonly property real popDip: 0.9
    }
    readonly property QtObject shake: QtObject {
        readonly property int durationMs: 500
        readonly property real offset: 10
    }

    // ---- Quantity sheet --------------------------------------------------------
    readonly property QtObject quantitySheet: QtObject {
        readonly property real radius: 20
        readonly property real padding: 24
        readonly property real handleWidth: 40
        readonly property real handleHeight: 4
        readonly property real handleRadius: 2
        readonly property color handle: QiroPalette.lightLine
        readonly property real stepButton: 48
        readonly property real stepIcon: 22
        readonly property real stepFillAlpha: 0.10
        readonly property int stepFillMs: 200
        readonly property real chipPaddingH: 14
        readonly property real chipPaddingV: 8
        readonly property real chipBorder: 1
        readonly property real chipGap: 8
        readonly property real maxFillAlpha: 0.12
        readonly property color chipFill: theme.dark ? QiroPalette.darkRaised : QiroPalette.nearWhite
        readonly property color chipBorderColor: theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
        readonly property real digitsSize: 32
    }

    // ---- Point of sale -------------------------------------------------------------
    readonly property QtObject pos: QtObject {
        readonly property real appBarHeight: 56
        readonly property real iconButton: 40
        readonly property real wideWindow: 900     // from this width tiles keep their own width
        readonly property real tileMaxWidth: 190
        readonly property real tileGap: 10
        readonly property real tileAspect: 0.95    // width / height
        readonly property real tileMinHeight: 150  // short of room, tiles give up height down to this
        readonly property real sideMargin: 16
        readonly property real tileRadius: 14
        readonly property real tileBorder: 1
        readonly property real tileBorderInCart: 2
        readonly property real tilePadding: 10
        readonly property real picture: 40
        readonly property real pictureRadius: 10
        readonly property real nameSize: 13
        readonly property real groupSize: 11
        readonly property real priceSize: 15
        readonly property real stockSize: 11
        readonly property real heldSize: 10
        readonly property real badge: 18
        readonly property real badgeText: 10
        readonly property real pillPaddingH: 8
        readonly property real pillHeight: 22
        readonly property color lowStock: QiroPalette.warning
        readonly property color held: "#8B5CF6"
        readonly property color pictureFill: Qt.rgba(QiroPalette.accent.r, QiroPalette.accent.g, QiroPalette.accent.b, 0.1)
        readonly property color pillFill: Qt.rgba(QiroPalette.accent.r, QiroPalette.accent.g, QiroPalette.accent.b, 0.12)
        readonly property real drawerShare: 0.52   // of the screen's height, at most
        readonly property real completeShare: 0.5  // of the drawer's width, for Complete Sale
        readonly property real sheetRadius: 20
        readonly property real rowHeight: 44
        readonly property real qtyBox: 36
        readonly property real refreshStroke: 2.5
        readonly property int contentFadeMs: 350
        readonly property int borderMs: 200
        readonly property int drawerMs: 300
        readonly property int peekMs: 200
    }

    // ---- Sale-completed screen ---------------------------------------------------
    readonly property QtObject saleDone: QtObject {
        readonly property real checkCircle: 96
        readonly property real checkIcon: 56
        readonly property real totalSize: 36
        readonly property real chipHeight: 30
        readonly property real chipPadding: 10
        readonly property real cardAccent: 4
        readonly property real buttonGap: 12
        readonly property color chipGrey: QiroPalette.grey
        readonly property color creditAmber: QiroPalette.warning
        readonly property color dashboardDark: "#1F2937"
        readonly property real chipTint: 0.12
        readonly property int entranceMs: 280
        readonly property int checkMs: 700
        readonly property int confettiMs: 3000
        readonly property int confettiPerBurst: 25
        readonly property int confettiBurstMs: 30     // emission frequency 0.03 s
        readonly property real confettiGravity: 150   // pixels per second squared (0.15 of the burst's speed)
        readonly property real confettiSpeed: 320
        readonly property real confettiSize: 10
        readonly property int confettiLifeMs: 2200
        readonly property var confettiColours: ["#E94560", "#10B981", "#F59E0B", "#8B5CF6", "#3B82F6"]
    }

    // ---- Desktop navigation sidebar ---------------------------------------------
    readonly property QtObject sidebar: QtObject {
        readonly property real headerTop: 22
        readonly property real headerBottom: 14
        readonly property real headerSide: 20
        readonly property real inset: 10          // items from the sidebar's sides
        readonly property real itemRadius: 10
        readonly property real selectedAlpha: 0.1
        readonly property int labelMinSize: 11    // a long label shrinks no further
    }

    // ---- Maintenance screen ------------------------------------------------------
    readonly property QtObject maintenance: QtObject {
        readonly property real topLine: 2
        readonly property real maxWidth: 420
        readonly property real sideMargin: 24
        readonly property real gap: 16
        readonly property real badge: 72
        readonly property real badgeRadius: 20
        readonly property real badgeIcon: 36
        readonly property real badgeFillAlpha: 0.12
        readonly property real badgeBorderAlpha: 0.3
        readonly property real badgeGap: 8          // extra space under the badge
        readonly property real statusMark: 10      // the spinner's side
        readonly property real statusDot: 6
        readonly property real statusGap: 8
        readonly property real spinnerStroke: 1.5
        readonly property real spinnerSweep: 270    // degrees of the arc
        readonly property int spinnerTurnMs: 900
        readonly property var title: theme.style(theme.fontSerif, 26, Font.ExtraBold, 0, -0.5, QiroPalette.white)
        readonly property var message: theme.style(theme.fontSans, 14, Font.Normal, 1.55, undefined, theme.dimOnDark)
        readonly property var status: theme.style(theme.fontMono, 11, Font.Normal, 0, undefined, theme.dimOnDark)
        readonly property color dimDot: Qt.rgba(1, 1, 1, 0.25)
    }

    // ---- Stock advice: stale stock, what's in stock, valuation card ----------
    readonly property QtObject stockAdvice: QtObject {
        readonly property real maxWidth: 640        // the screens' column on wide windows
        readonly property real cardGap: 12
        readonly property real variantGap: 10
        readonly property real factorGap: 6
        readonly property real factorDot: 5
        readonly property real conditionDot: 8
        readonly property real confidenceIcon: 14
        readonly property real tintAlpha: 0.1
        readonly property real tintAlphaDark: 0.18
        readonly property real borderAlpha: 0.35
        readonly property real factorSlide: 12      // a factor row's start, right of its place
        readonly property int countUp: 520          // amounts counting up from 0
        readonly property int cardFade: 240
        readonly property int cardSlide: 280
        readonly property int expand: 260
        readonly property int chevronTurn: 240
        readonly property int factorFade: 220
        readonly property int factorSlideIn: 240
        readonly property int sheetFade: 220
        readonly property int sheetSlide: 260
        readonly property color sheetDark: QiroPalette.navy
        readonly property color whatsApp: QiroPalette.success
        readonly property var amount: theme.currency(30)
        readonly property var bigAmount: theme.currency(28)
        readonly property var percent: theme.style(theme.fontBody, 12, Font.Bold, 0)
    }

    // ---- Swap and trade-in screens ------------------------------------------------
    readonly property QtObject swap: QtObject {
        readonly property real maxWidth: 640         // the screens' column on wide windows
        readonly property real stepGap: 8            // between the step indicator's segments
        readonly property real stepBar: 3
        readonly property real stepRadius: 2
        readonly property real stepIdleAlpha: 0.6
        readonly property color stepIdle: QiroPalette.lightLine
        readonly property int stepBarChange: 260
        readonly property int stepLabelChange: 240
        readonly property real imeiButton: 52        // the scan and check buttons' height
        readonly property real boxRadius: 10         // the manual-check box
        readonly property real noticeRadius: 12
        readonly property real blockedRadius: 14
        readonly property real settlementRadius: 18
        readonly property real tintAlpha: 0.1
        readonly property real noticeAlpha: 0.08
        readonly property real borderAlpha: 0.35
        readonly property real noticeBorderAlpha: 0.3
        readonly property real verdictAlpha: 0.07
        readonly property real verdictAlphaDark: 0.14
        readonly property real selectedAlpha: 0.06
        readonly property real selectedAlphaDark: 0.14
        readonly property real selectedBorder: 1.5
        readonly property real selectedBorderAlpha: 0.7
        readonly property real gradientFrom: 0.1
        readonly property real gradientTo: 0.03
        readonly property real gradientFromDark: 0.22
        readonly property real gradientToDark: 0.07
        readonly property real emptyIconAlpha: 0.5
        readonly property real emptyIcon: 44
        readonly property real cardGap: 10
        readonly property real sectionGap: 18
        readonly property real fieldGap: 16
        readonly property real verdictSlide: 0.06
        readonly property real cardSlide: 0.08
        readonly property real cardPressedScale: 0.97
        readonly property int verdictFade: 240
        readonly property int verdictSlideIn: 280
        readonly property int cardFade: 220
        readonly property int cardSlideIn: 260
        readonly property int cardChange: 220
        readonly property int countUp: 560
        readonly property var sectionLabel: theme.capitals(theme.style(theme.fontBody, 11, Font.Bold, 1.4, 1))
        readonly property var stepLabel: theme.style(theme.fontBody, 11, Font.Bold, 1.3)
        readonly property var stepLabelIdle: theme.style(theme.fontBody, 11, Font.Medium, 1.3)
        readonly property var imeiText: theme.style(theme.fontBody, 16, Font.DemiBold, 1.3, 1.4)
        readonly property var verdictTitle: theme.style(theme.fontBody, 13.5, Font.Bold, 1.3)
        readonly property var reasonLine: theme.style(theme.fontBody, 11, Font.Normal, 1.4)
        readonly property var amount: theme.currency(30)
    }

    // ---- Motif card, stock indicator, placeholders -----------------------------
    readonly property QtObject motifCard: QtObject {
        readonly property color color: theme.dark ? QiroPalette.navy : QiroPalette.white
        readonly property real radius: 14
        readonly property real padding: 14
    }
    readonly property QtObject shimmer: QtObject {
        readonly property color base: theme.dark ? QiroPalette.navy : QiroPalette.lightLine
        readonly property color highlight: theme.dark ? QiroPalette.darkLine : QiroPalette.nearWhite
        readonly property color bubble: theme.dark ? QiroPalette.navy : QiroPalette.nearWhite
    }

    // ---- Settings pages and their sheets ------------------------------------------
    readonly property QtObject settings: QtObject {
        readonly property real rowRadius: 14
        readonly property real rowGap: 8            // below each row card
        readonly property real rowBorder: 1
        readonly property real rowIcon: 20
        readonly property real avatar: 48
        readonly property real sheetRadius: 20
        readonly property real sheetMaxHeight: 0.85 // of the window, sync details
        readonly property real pickerMaxHeight: 0.82 // of the window, currency picker
        readonly property real queueListMax: 260
        readonly property real cardGap: 10          // between rejected-item cards
        readonly property real badgeSize: 44        // the currency symbol badge
        readonly property real handleWidth: 40
        readonly property real handleHeight: 4
        readonly property real tintAlpha: 0.12
        readonly property real borderAlpha: 0.4
        readonly property int rowFadeMs: 200
        readonly property int rowSlideMs: 240
        readonly property real rowSlide: 0.08      // of the row's height
        readonly property color handle: theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
        readonly property color rowFill: theme.dark ? QiroPalette.navy : QiroPalette.white
        readonly property color rowBorderColor: theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
        readonly property color sheetFill: theme.dark ? QiroPalette.night : QiroPalette.white
        readonly property color salespersonBadge: QiroPalette.info
    }

    // ---- Pictures: the product image box, the gallery, the full-screen viewer ----
    readonly property QtObject photo: QtObject {
        // A picture loading or missing: a plain box in this colour.
        readonly property color surface: theme.dark ? QiroPalette.navy : QiroPalette.lightSubtle
        readonly property color fallbackIcon: QiroPalette.grey
        readonly property real fallbackIconSize: theme.size.panelIcon
        readonly property real radius: theme.radius.box
        readonly property real thumbnailRadius: theme.radius.box - 4
        readonly property color thumbnailBorder: theme.alpha(theme.line, 0.8)
        readonly property real thumbnailBorderWidth: theme.size.hairline

        // The product image box.
        readonly property real boxHeight: 180
        readonly property real closeButton: 28
        readonly property real closeIcon: theme.size.tinyIcon
        readonly property color closeBackground: theme.alpha(QiroPalette.black, 0.6)
        readonly property color badgeBackground: theme.alpha(QiroPalette.black, 0.65)
        readonly property real badgePaddingH: 10
        readonly property real badgePaddingV: 6
        readonly property real badgeRadius: 14
        readonly property real spinner: theme.size.smallLoader

        // The gallery.
        readonly property real thumbnailHeight: 74
        readonly property real gap: 10
        readonly property int crossFade: 260
        readonly property color veil: theme.alpha(QiroPalette.black, 0.55)
        readonly property real labelPadding: 6
        readonly property color labelShade: theme.alpha(QiroPalette.black, 0.7)

        // The full-screen viewer.
        readonly property color viewerBackground: QiroPalette.black
        readonly property real viewerCloseTop: 8
        readonly property real viewerBadgeTop: 16
        readonly property real viewerLabelBottom: 24
        readonly property color pill: theme.alpha(QiroPalette.black, 0.6)
        readonly property real pillPaddingH: 14
        readonly property real pillPaddingV: 8
        readonly property real minZoom: 1
        readonly property real maxZoom: 4
        // Scale above which a page counts as zoomed and the pager stops swiping.
        readonly property real zoomedAbove: 1.01
        readonly property int viewerFade: 220
        readonly property int pageTurn: 250
    }

    // ---- The add-product form and the date picker dialog ----
    readonly property QtObject addProduct: QtObject {
        readonly property real maxWidth: 640          // the form's column on wide windows
        readonly property real sectionGap: 20
        readonly property real fieldGap: 12
        readonly property real suggestionsWidth: 350  // the catalogue matches under the name
        readonly property real suggestionsHeight: 200
        readonly property real suggestionRow: 52
        readonly property real progressHeight: 3      // the bar while market prices load
        readonly property real cardPadding: 14
        readonly property real tintAlpha: 0.1
        readonly property real borderAlpha: 0.35
        readonly property real chipPaddingH: 12
        readonly property real chipPaddingV: 8
        readonly property real fieldErrorIndent: 16
        readonly property int intakeEntrance: 280     // the category section fades and slides in
        readonly property real intakeSlide: 16
    }
    readonly property QtObject datePicker: QtObject {
        readonly property real width: 340
        readonly property real cell: 40
        readonly property real padding: 16
        readonly property real radius: theme.radius.tile
        readonly property color selectedFill: QiroPalette.accent
        readonly property color selectedText: QiroPalette.white
        readonly property color disabledText: QiroPalette.lightGrey
        readonly property color todayBorder: QiroPalette.accent
    }

    // The customer and credit screens.
    readonly property QtObject customers: QtObject {
        readonly property real appBarHeight: 56
        readonly property real avatarRadius: 20
        readonly property real trustDot: 10
        readonly property real bigAmount: 32
        readonly property real codeSize: 22
        readonly property real checkCircle: 96
        readonly property real checkIcon: 56
        readonly property real fabHeight: 48
        readonly property real chipHeight: 40
        readonly property real chipBorderSelected: 1.5
        readonly property real chipBorder: 1
        readonly property real chipTint: 0.1
        readonly property real avatarTint: 0.12
        readonly property real dimmed: 0.5
        readonly property real sheetMaxWidth: 560
        readonly property real contentWidth: 640
        readonly property color settledGreen: QiroPalette.success
        readonly property color debtRed: QiroPalette.error
        readonly property color invoiceAmber: QiroPalette.warning
        readonly property color mutedGrey: QiroPalette.grey
        readonly property int entranceMs: 280
        readonly property int crossFadeMs: 200
        readonly property int chipMs: 150
    }
}
