import QtQuick
import Qiro.Design

// Theme.pinDots: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real size: 20
    readonly property real ring: 2
    readonly property real margin: 12           // each side of a dot
    readonly property color empty: Theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
    readonly property int colorMs: 200
    readonly property int popMs: 300
    readonly property real popPeak: 1.4
    readonly property real popDip: 0.9
}
