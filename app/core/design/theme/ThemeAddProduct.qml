import QtQuick
import Qiro.Design

// ---- The add-product form and the date picker dialog ----
// Theme.addProduct: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real maxWidth: 640          // the form's column on wide windows
    readonly property real sectionGap: 20
    readonly property real fieldGap: 12
    readonly property real suggestionsWidth: 350  // the catalogue matches under the name
    readonly property real suggestionsHeight: 200
    readonly property real suggestionRow: 52
    readonly property real progressHeight: 3      // the bar while market prices load
    readonly property real cardPadding: 14
    readonly property real tintAlpha: 0.1
    readonly property real borderAlpha: 0.35
    readonly property real chipPaddingH: 12
    readonly property real chipPaddingV: 8
    readonly property real fieldErrorIndent: 16
    readonly property int intakeEntrance: 280     // the category section fades and slides in
    readonly property real intakeSlide: 16
}
