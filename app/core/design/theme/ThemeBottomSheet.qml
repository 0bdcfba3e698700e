import QtQuick
import Qiro.Design

// Theme.bottomSheet: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color color: Theme.dark ? QiroPalette.navy : QiroPalette.white
    readonly property real radius: 24
}
