import QtQuick
import Qiro.Design
import Qiro.Router

// The settings pages' top bar: the back button (nothing when there is no
// page to go back to) and the title.
Rectangle {
    id: bar
    required property string title
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.top: parent.top
    height: Theme.size.control
    color: Theme.appBar.background

    QiroBackButton {
        id: back
        anchors.left: parent.left
        anchors.leftMargin: Theme.space.smd
        anchors.verticalCenter: parent.verticalCenter
        canGoBack: Router.depth > 1
        onPressed: Router.popPage()
    }
    QiroText {
        objectName: "pageTitle"
        anchors.left: back.right
        anchors.leftMargin: Theme.space.smd
        anchors.right: parent.right
        anchors.rightMargin: Theme.space.md
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        textStyle: Theme.appBar.title
        color: Theme.appBar.foreground
        elide: Text.ElideRight
    }
}
