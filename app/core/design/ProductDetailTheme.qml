pragma Singleton
import QtQuick

// Measures, colours and durations of the product page, its sheets and
// dialogs, and the product's stock history and stock ledger.
QtObject {
    // The page column
    readonly property real maxWidth: 640
    readonly property real pageTop: 8
    readonly property real pageBottom: 100
    readonly property real pageSide: 16
    readonly property real sectionGap: 16
    readonly property real blockGap: 12

    // Head
    readonly property real galleryHeight: 240
    readonly property real overlayAlpha: 0.65     // of black, at the bottom of the picture
    readonly property real headTile: 64
    readonly property real headTileRadius: 16
    readonly property real headIcon: 32
    readonly property real tintAlpha: 0.12
    readonly property real borderAlpha: 0.3

    // Buttons
    readonly property real actionHeight: 48
    readonly property real actionGap: 12
    readonly property real sideBySideFrom: 360   // narrower: stacked
    readonly property real sheetButtonHeight: 52

    // Cards and rows
    readonly property real metricIcon: 18
    readonly property real marginBar: 8
    readonly property real rowGap: 8
    readonly property real infoLabelWidth: 120
    readonly property real amountSize: 18
    readonly property real bigAmountSize: 22

    // Sheets and dialogs
    readonly property real sheetRadius: 24
    readonly property real handsetSheetRadius: 20
    readonly property real sheetBottom: 20
    readonly property real dialogRadius: 20
    readonly property real spinner: 20
    readonly property real disabledOpacity: 0.5

    // Stock history and ledger
    readonly property real changeCircle: 36
    readonly property real listGap: 8
    readonly property real pullToReload: 48
    readonly property int entranceMs: 240
}
