import QtQuick
import Qiro.Design

// A quick chip of the quantity sheet ("+5", "Max"): a pill with a 1 px
// border. "Max" (`emphasis`) is accent on accent at 12 %; the others use the
// raised fill and line of the theme the sheet opened in (`dark`). A tap plays
// the light haptic, then emits `activated`.
QiroPressable {
    id: root

    required property string label
    property bool emphasis: false
    property bool dark: Theme.dark

    signal activated()

    onTapped: {
        Haptics.light()
        root.activated()
    }

    Rectangle {
        implicitWidth: text.implicitWidth + 2 * Theme.quantitySheet.chipPaddingH
        implicitHeight: text.implicitHeight + 2 * Theme.quantitySheet.chipPaddingV
        width: implicitWidth
        height: implicitHeight
        radius: height / 2
        border.width: Theme.quantitySheet.chipBorder
        color: root.emphasis ? Theme.alpha(Theme.accent, Theme.quantitySheet.maxFillAlpha)
               : root.dark ? QiroPalette.darkRaised : QiroPalette.nearWhite
        border.color: root.emphasis ? Theme.accent : root.dark ? QiroPalette.darkLine : QiroPalette.lightLine

        QiroText {
            id: text
            anchors.centerIn: parent
            textStyle: Theme.label
            color: root.emphasis ? Theme.accent : root.dark ? QiroPalette.nearWhite : QiroPalette.ink
            text: root.label
        }
    }
}
