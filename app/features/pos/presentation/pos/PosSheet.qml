import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// A modal bottom sheet of the point of sale, open while the state's `sheet`
// is `name`; with `dialog` set, a dialog in the middle of the window instead
// (no handle). Closing it from outside (tap outside, Escape) is a dismissal:
// no choice, nothing changes.
Basic.Popup {
    id: sheet
    required property var pos
    required property string name
    property bool dialog: false
    default property alias content: column.data

    parent: T.Overlay.overlay
    modal: true
    dim: true
    // Takes the keyboard when it opens, so Escape dismisses also a sheet
    // without a field (the handset picker, the payment methods).
    focus: true
    width: !parent ? 0
         : dialog ? Math.min(parent.width - 2 * Theme.space.lg, Theme.size.content)
         : Math.min(parent.width, Theme.size.sheetMaxWidth)
    x: parent ? (parent.width - width) / 2 : 0
    // Sized by its content, which the state fills as the sheet opens (the
    // handset rows, the price rows): the bottom edge stays on the window's.
    height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
    y: !parent ? 0 : dialog ? (parent.height - height) / 2 : parent.height - height
    // The bottom padding adds the on-screen keyboard to the edge. It reads
    // the edge, not `padding`: a binding on one padding that reads the
    // other loops in Qt's popup.
    readonly property real edge: dialog ? Theme.space.lg : Theme.quantitySheet.padding
    padding: edge
    bottomPadding: edge + (dialog ? 0 : Qt.inputMethod.keyboardRectangle.height)
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside

    function follow() {
        if (sheet.pos.sheet === sheet.name && !sheet.opened) sheet.open()
        else if (sheet.pos.sheet !== sheet.name && sheet.opened) sheet.close()
    }
    // Built when the state first asks for it: opens at once.
    Component.onCompleted: follow()
    Connections {
        target: sheet.pos
        function onSheetChanged() { sheet.follow() }
    }
    onClosed: if (pos.sheet === name) pos.dismissSheet()

    background: Rectangle {
        radius: Theme.pos.sheetRadius
        color: Theme.bottomSheet.color
    }
    contentItem: ColumnLayout {
        id: column
        spacing: Theme.space.smd
        Rectangle {
            visible: !sheet.dialog
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: Theme.quantitySheet.handleWidth
            implicitHeight: Theme.quantitySheet.handleHeight
            radius: Theme.quantitySheet.handleRadius
            color: Theme.quantitySheet.handle
        }
    }
}
