import QtQuick
import Qiro.Design

// Theme.listItem: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real padding: 16
    readonly property real gapBelow: 12
    readonly property real radius: 14
    readonly property real borderWidth: 0.5
    readonly property int entranceMs: 280
    readonly property real slide: 0.06   // of its own height
}
