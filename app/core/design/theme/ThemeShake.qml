import QtQuick
import Qiro.Design

// Theme.shake: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property int durationMs: 500
    readonly property real offset: 10
}
