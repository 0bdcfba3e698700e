import QtQuick
import Qiro.Design

// Theme.shimmer: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color base: Theme.dark ? QiroPalette.navy : QiroPalette.lightLine
    readonly property color highlight: Theme.dark ? QiroPalette.darkLine : QiroPalette.nearWhite
    readonly property color bubble: Theme.dark ? QiroPalette.navy : QiroPalette.nearWhite
}
