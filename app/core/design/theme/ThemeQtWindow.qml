import QtQuick
import Qiro.Design

// ---- Component themes of standard controls ------------------------------
// The windows Qt builds itself (its file window) draw with the palette of
// its controls; these are its roles in the theme (FileDialogs.open gives
// them to the window).
// Theme.qtWindow: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color window: Theme.surface
    readonly property color windowText: Theme.textOnSurface
    readonly property color base: Theme.dark ? QiroPalette.darkRaised : QiroPalette.white
    readonly property color alternateBase: Theme.raised
    readonly property color text: Theme.textOnSurface
    readonly property color button: Theme.raised
    readonly property color buttonText: Theme.textOnSurface
    readonly property color brightText: QiroPalette.white
    readonly property color highlight: QiroPalette.accent
    readonly property color highlightedText: QiroPalette.white
    readonly property color light: Theme.raised
    readonly property color midlight: Theme.line
    readonly property color mid: Theme.line
    readonly property color dark: Theme.line
    readonly property color shadow: QiroPalette.black
    readonly property color placeholderText: QiroPalette.grey
    readonly property color link: QiroPalette.accent
    readonly property color toolTipBase: Theme.raised
    readonly property color toolTipText: Theme.textOnSurface
    // Parts of the file window its palette does not reach: the path
    // bar's background (fixed white in some styles). The list's selected
    // row: a tint of the accent under the text's own colour (white on
    // the accent itself is too faint to read).
    readonly property color pathBar: base
    readonly property color selectedRow: Qt.tint(base, Qt.rgba(QiroPalette.accent.r, QiroPalette.accent.g,
                                                               QiroPalette.accent.b, 0.25))
    readonly property color selectedRowText: Theme.textOnSurface
}
