import QtQuick
import Qiro.Design

// Theme.backButton: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real size: 40
    readonly property real radius: 12
    readonly property real iconSize: 16
    readonly property color fill: Theme.dark ? QiroPalette.darkRaised : QiroPalette.lightSubtle
    readonly property color icon: Theme.dark ? QiroPalette.white : QiroPalette.ink
}
