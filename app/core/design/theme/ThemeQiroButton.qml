import QtQuick
import Qiro.Design

// ---- Shared views --------------------------------------------------------
// Theme.qiroButton: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real height: 56
    readonly property real radius: 14
    readonly property real outlineWidth: 1.5
    readonly property real iconSize: 20
    readonly property real iconGap: 8
    readonly property real loaderDot: 6
    readonly property real loaderSpacing: 4
    readonly property real pressedScale: 0.96
    // A button that reads as unavailable.
    readonly property color dimmedFill: Theme.dark ? QiroPalette.darkRaised : QiroPalette.lightLine
    readonly property color dimmedText: Theme.dark ? QiroPalette.lightGrey : QiroPalette.grey
    readonly property int pressInMs: 100
    readonly property int pressOutMs: 150
}
