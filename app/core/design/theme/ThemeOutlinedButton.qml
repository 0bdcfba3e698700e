import QtQuick
import Qiro.Design

// Theme.outlinedButton: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color foreground: Theme.dark ? QiroPalette.nearWhite : QiroPalette.navy
    readonly property color border: Theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
    readonly property real borderWidth: 1
    readonly property real paddingH: 24
    readonly property real paddingV: 16
    readonly property real radius: 14
    readonly property var text: Theme.dark ? Theme.toolkitDark.labelLarge
                                           : Theme.style(Theme.fontBody, 16, Font.DemiBold, 0)
}
