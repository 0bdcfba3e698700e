import QtQuick
import Qiro.Design

// Theme.bottomNav: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color background: Theme.dark ? QiroPalette.navy : QiroPalette.white
    readonly property real elevation: 8
    readonly property color selected: QiroPalette.accent
    readonly property color unselected: QiroPalette.lightGrey
}
