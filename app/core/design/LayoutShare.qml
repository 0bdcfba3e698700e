import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A spacer of a ColumnLayout that takes `part` of `parts` of the layout's
// free height (what its other items leave), never less than `floor`. Qt 6.4
// layouts do not weigh filling items by their preferred heights, so the
// share is computed: the spacers of one layout name the same `parts` and
// `spacers` (how many of them share the free height).
Item {
    required property Item layout
    property real part: 1
    property real parts: 1
    property int spacers: 1
    property real floor: Theme.space.md

    // Every spacer counts as `floor` in the layout's own height.
    readonly property real freeHeight: Math.max(0, layout.height - layout.implicitHeight + spacers * floor)
    readonly property real share: Math.max(floor, freeHeight * part / parts)

    Layout.fillHeight: true
    Layout.minimumHeight: floor
    Layout.maximumHeight: share
}
