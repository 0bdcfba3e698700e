import QtQuick
import Qiro.Design

// The customer and credit screens.
// Theme.customers: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real appBarHeight: 56
    readonly property real avatarRadius: 20
    readonly property real trustDot: 10
    readonly property real bigAmount: 32
    readonly property real codeSize: 22
    readonly property real checkCircle: 96
    readonly property real checkIcon: 56
    readonly property real fabHeight: 48
    readonly property real chipHeight: 40
    readonly property real chipBorderSelected: 1.5
    readonly property real chipBorder: 1
    readonly property real chipTint: 0.1
    readonly property real avatarTint: 0.12
    readonly property real dimmed: 0.5
    readonly property real sheetMaxWidth: 560
    readonly property real contentWidth: 640
    readonly property color settledGreen: QiroPalette.success
    readonly property color debtRed: QiroPalette.error
    readonly property color invoiceAmber: QiroPalette.warning
    readonly property color mutedGrey: QiroPalette.grey
    readonly property int entranceMs: 280
    readonly property int crossFadeMs: 200
    readonly property int chipMs: 150
}
