import QtQuick
import Qiro.Design

// Theme.emptyState: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real padding: 32
    readonly property real tile: 80
    readonly property real tileRadius: 24
    readonly property real iconSize: 40
    readonly property real tileAlpha: Theme.dark ? 0.12 : 0.08
    readonly property real gap: 24
    readonly property real messageGap: 8
    readonly property int entranceMs: 280
    readonly property real tileStartScale: 0.6
    readonly property real slide: 0.1    // of its own height
}
