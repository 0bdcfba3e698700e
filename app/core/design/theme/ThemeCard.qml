import QtQuick
import Qiro.Design

// Theme.card: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color color: Theme.dark ? QiroPalette.navy : QiroPalette.white
    readonly property real radius: 16
    readonly property real padding: 20
    readonly property color border: Theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
    readonly property real borderWidth: 0.5
    readonly property real accentBorderWidth: 1
    readonly property real accentBorderAlpha: 0.25
}
