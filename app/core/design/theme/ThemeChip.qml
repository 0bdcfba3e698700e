import QtQuick
import Qiro.Design

// Theme.chip: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color background: Theme.dark ? "transparent" : QiroPalette.lightSubtle
    readonly property color border: Theme.dark ? Theme.toolkitDark.outline : "transparent"
    readonly property real borderWidth: Theme.dark ? 1 : 0
    readonly property real paddingH: Theme.dark ? Theme.toolkitDark.chipPadding : 12
    readonly property real paddingV: Theme.dark ? Theme.toolkitDark.chipPadding : 6
    readonly property real radius: Theme.dark ? Theme.toolkitDark.chipRadius : 20
    readonly property var text: Theme.dark ? Theme.toolkitDark.labelLarge : Theme.style(Theme.fontBody, 12, Font.Medium, 0)
}
