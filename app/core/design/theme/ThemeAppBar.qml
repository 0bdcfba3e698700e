import QtQuick
import Qiro.Design

// Theme.appBar: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color background: Theme.dark ? QiroPalette.night : QiroPalette.white
    readonly property color foreground: Theme.dark ? QiroPalette.nearWhite : QiroPalette.ink
    readonly property real elevation: 0
    readonly property var title: Theme.style(Theme.fontHeading, 18, Font.DemiBold, 0)
}
