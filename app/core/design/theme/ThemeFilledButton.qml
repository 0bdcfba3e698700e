import QtQuick
import Qiro.Design

// Theme.filledButton: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color background: QiroPalette.accent
    readonly property color foreground: QiroPalette.white
    readonly property real paddingH: 24
    readonly property real paddingV: 16
    readonly property real radius: 14
    readonly property var text: Theme.style(Theme.fontBody, 16, Font.DemiBold, 0)
}
