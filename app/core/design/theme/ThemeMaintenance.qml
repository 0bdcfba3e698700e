import QtQuick
import Qiro.Design

// ---- Maintenance screen ------------------------------------------------------
// Theme.maintenance: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real topLine: 2
    readonly property real maxWidth: 420
    readonly property real sideMargin: 24
    readonly property real gap: 16
    readonly property real badge: 72
    readonly property real badgeRadius: 20
    readonly property real badgeIcon: 36
    readonly property real badgeFillAlpha: 0.12
    readonly property real badgeBorderAlpha: 0.3
    readonly property real badgeGap: 8          // extra space under the badge
    readonly property real statusMark: 10      // the spinner's side
    readonly property real statusDot: 6
    readonly property real statusGap: 8
    readonly property real spinnerStroke: 1.5
    readonly property real spinnerSweep: 270    // degrees of the arc
    readonly property int spinnerTurnMs: 900
    readonly property var title: Theme.style(Theme.fontSerif, 26, Font.ExtraBold, 0, -0.5, QiroPalette.white)
    readonly property var message: Theme.style(Theme.fontSans, 14, Font.Normal, 1.55, undefined, Theme.dimOnDark)
    readonly property var status: Theme.style(Theme.fontMono, 11, Font.Normal, 0, undefined, Theme.dimOnDark)
    readonly property color dimDot: Qt.rgba(1, 1, 1, 0.25)
}
