import QtQuick
import Qiro.Design

// Theme.datePicker: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real width: 340
    readonly property real cell: 40
    readonly property real padding: 16
    readonly property real radius: Theme.radius.tile
    readonly property color selectedFill: QiroPalette.accent
    readonly property color selectedText: QiroPalette.white
    readonly property color disabledText: QiroPalette.lightGrey
    readonly property color todayBorder: QiroPalette.accent
}
