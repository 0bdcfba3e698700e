import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design

// A modal bottom sheet of the employees screens: rounded top corners, a drag
// handle, at most most of the window's height, centred and at most the
// sheet width on wide windows. Made with createObject() for one opening: it
// destroys itself once closed.
Basic.Popup {
    id: sheet
    default property alias content: body.data
    property real bodyHeight: body.childrenRect.height

    modal: true
    dim: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : Theme.size.sheetMaxWidth
    height: Math.min(handleBox.height + bodyHeight + topPadding + bottomPadding,
                     parent ? parent.height * Theme.settings.sheetMaxHeight : bodyHeight)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: Theme.space.lg
    topPadding: Theme.space.smd

    background: Rectangle {
        color: Theme.bottomSheet.color
        radius: Theme.bottomSheet.radius
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.bottomSheet.radius
            color: parent.color
        }
    }

    onClosed: destroy()

    contentItem: Item {
        Item {
            id: handleBox
            width: parent.width
            height: Theme.settings.handleHeight + Theme.space.md
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.settings.handleWidth
                height: Theme.settings.handleHeight
                radius: Theme.radius.bar
                color: Theme.settings.handle
            }
        }
        Item {
            id: body
            anchors.top: handleBox.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
}
