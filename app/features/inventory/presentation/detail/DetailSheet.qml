import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// A modal bottom sheet of the product page, made for one opening: top
// corners of radius 24, scrolling when taller than the window, its bottom
// above the on-screen keyboard plus 20. It destroys itself once closed, so
// what it holds ends with it. `title` heads it.
Basic.Popup {
    id: sheet
    property string title: ""
    default property alias content: column.data

    parent: T.Overlay.overlay
    modal: true
    dim: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : Theme.size.sheetMaxWidth
    height: parent ? Math.min(column.implicitHeight + topPadding + bottomPadding, parent.height * 0.92) : column.implicitHeight
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: Theme.space.lg
    bottomPadding: ProductDetailTheme.sheetBottom + Qt.inputMethod.keyboardRectangle.height

    onClosed: destroy()

    background: Rectangle {
        color: Theme.bottomSheet.color
        radius: ProductDetailTheme.sheetRadius
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: ProductDetailTheme.sheetRadius
            color: parent.color
        }
    }
    contentItem: Flickable {
        clip: true
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width
            spacing: Theme.space.md
            QiroText { objectName: "sheetTitle"; Layout.fillWidth: true; text: sheet.title; textStyle: Theme.heading3 }
        }
    }
}
