import QtQuick
import Qiro.Design

// Theme.textButton: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color foreground: QiroPalette.accent
    readonly property var text: Theme.dark ? Theme.toolkitDark.labelLarge
                                           : Theme.style(Theme.fontBody, 14, Font.DemiBold, 0)
}
