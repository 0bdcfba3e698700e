import QtQuick
import Qiro.Design

// Theme.filterChip: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real radius: 20
    readonly property real paddingH: 16
    readonly property real paddingV: 8
    readonly property real letterSpacing: 0.6
    readonly property color fill: Theme.dark ? QiroPalette.darkRaised : QiroPalette.lightSubtle
    readonly property color text: QiroPalette.lightGrey
    readonly property int fillMs: 200
}
