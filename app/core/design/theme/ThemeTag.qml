import QtQuick
import Qiro.Design

// Theme.tag: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property var text: Theme.capitals(Theme.style(Theme.fontHeading, 10, Font.Bold, 0, 1.2))
    readonly property real fillAlpha: 0.15
    readonly property real radius: 20
    readonly property real paddingH: 12
    readonly property real paddingV: 4
}
