import QtQuick
import Qiro.Design

// ---- Motif card, stock indicator, placeholders -----------------------------
// Theme.motifCard: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property color color: Theme.dark ? QiroPalette.navy : QiroPalette.white
    readonly property real radius: 14
    readonly property real padding: 14
}
