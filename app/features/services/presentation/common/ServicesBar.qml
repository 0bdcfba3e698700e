import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router

// The app bar of the service and job screens: the back button (which pops
// the page, or runs `backAction` when set) and the title.
RowLayout {
    id: bar
    property string title: ""
    property var backAction: null
    height: Theme.pos.appBarHeight
    spacing: Theme.space.sm

    QiroBackButton {
        objectName: "servicesBack"
        canGoBack: bar.backAction !== null || Router.canPopPage()
        visible: canGoBack
        Layout.leftMargin: Theme.space.sm
        onPressed: bar.backAction !== null ? bar.backAction() : Router.popPage()
    }
    QiroText {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.space.sm
        text: bar.title
        textStyle: Theme.heading3
        elide: Text.ElideRight
    }
}
