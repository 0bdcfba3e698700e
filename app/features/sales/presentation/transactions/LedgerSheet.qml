import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// A modal bottom sheet of the transactions ledger with a drag handle;
// closing it from outside is a dismissal. Its height follows its content up
// to the window's height, and a taller content scrolls inside it. The
// content, `body`, is built when the sheet first opens rather than with the
// ledger's page, and kept for later openings.
Basic.Popup {
    id: sheet
    property Component body

    parent: T.Overlay.overlay
    modal: true
    dim: true
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
    x: parent ? (parent.width - width) / 2 : 0
    height: parent ? Math.min(column.implicitHeight + topPadding + bottomPadding, parent.height - Theme.size.pageMargin) : 0
    y: parent ? parent.height - height : 0
    padding: Theme.quantitySheet.padding
    bottomPadding: Theme.quantitySheet.padding + Qt.inputMethod.keyboardRectangle.height
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    onAboutToShow: bodyLoader.active = true

    background: Rectangle {
        radius: Theme.pos.sheetRadius
        color: Theme.bottomSheet.color
    }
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
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: Theme.quantitySheet.handleWidth
                implicitHeight: Theme.quantitySheet.handleHeight
                radius: Theme.quantitySheet.handleRadius
                color: Theme.quantitySheet.handle
            }
            Loader {
                id: bodyLoader
                Layout.fillWidth: true
                active: false
                sourceComponent: sheet.body
            }
        }
    }
}
