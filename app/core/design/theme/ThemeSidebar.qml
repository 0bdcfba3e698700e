import QtQuick
import Qiro.Design

// ---- Desktop navigation sidebar ---------------------------------------------
// Theme.sidebar: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real headerTop: 22
    readonly property real headerBottom: 14
    readonly property real headerSide: 20
    readonly property real inset: 10          // items from the sidebar's sides
    readonly property real itemRadius: 10
    readonly property real selectedAlpha: 0.1
    readonly property int labelMinSize: 11    // a long label shrinks no further
}
