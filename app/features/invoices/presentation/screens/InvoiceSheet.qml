import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// A modal bottom sheet of the invoice screens; closing it from outside is a
// dismissal. Its height follows its content up to the window's height.
Basic.Popup {
    id: sheet
    default property alias content: column.data

    parent: T.Overlay.overlay
    modal: true
    dim: true
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
    x: parent ? (parent.width - width) / 2 : 0
    height: parent ? Math.min(column.implicitHeight + topPadding + bottomPadding, parent.height - Theme.size.pageMargin) : 0
    y: parent ? parent.height - height : 0
    padding: Theme.quantitySheet.padding
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside

    background: Rectangle { radius: Theme.pos.sheetRadius; color: Theme.bottomSheet.color }
    contentItem: Flickable {
        id: scroll
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ColumnLayout {
            id: column
            width: scroll.width
            spacing: Theme.space.smd
        }
    }
}
