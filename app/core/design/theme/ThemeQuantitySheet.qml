import QtQuick
import Qiro.Design

// ---- Quantity sheet --------------------------------------------------------
// Theme.quantitySheet: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real radius: 20
    readonly property real padding: 24
    readonly property real handleWidth: 40
    readonly property real handleHeight: 4
    readonly property real handleRadius: 2
    readonly property color handle: QiroPalette.lightLine
    readonly property real stepButton: 48
    readonly property real stepIcon: 22
    readonly property real stepFillAlpha: 0.10
    readonly property int stepFillMs: 200
    readonly property real chipPaddingH: 14
    readonly property real chipPaddingV: 8
    readonly property real chipBorder: 1
    readonly property real chipGap: 8
    readonly property real maxFillAlpha: 0.12
    readonly property color chipFill: Theme.dark ? QiroPalette.darkRaised : QiroPalette.nearWhite
    readonly property color chipBorderColor: Theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
    readonly property real digitsSize: 32
}
