import QtQuick
import Qiro.Design

// Theme.input: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color fill: Theme.dark ? QiroPalette.darkRaised : QiroPalette.white
    readonly property real padding: Theme.dark ? Theme.toolkitDark.inputPaddingH : 16
    readonly property real paddingV: Theme.dark ? Theme.toolkitDark.inputPaddingV : 16
    readonly property real radius: 14
    readonly property var labelStyle: Theme.dark
        ? Theme.style(Theme.fontBody, 16, Font.Normal, 0, undefined, Theme.toolkitDark.onSurfaceVariant)
        : Theme.style(Theme.fontBody, 14, Font.Normal, 0, undefined, QiroPalette.grey)
    readonly property var hintStyle: Theme.style(Theme.fontBody, 14, Font.Normal, 0, undefined, QiroPalette.lightGrey)
    readonly property color border: Theme.dark ? QiroPalette.darkLine : QiroPalette.lightLine
    readonly property real borderWidth: 1
    readonly property color focusedBorder: QiroPalette.accent
    readonly property real focusedBorderWidth: 1.5
    readonly property color errorBorder: QiroPalette.error
    readonly property real errorBorderWidth: 1
    readonly property int decorationMs: 200
}
