import QtQuick
import Qiro.Design

// Theme.loading: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real dotFactor: 1 / 4       // of the size
    readonly property real spacingFactor: 1 / 6   // of the size
}
