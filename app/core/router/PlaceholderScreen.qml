import QtQuick
import Qiro.Design
import Qiro.Router
import Qiro.Bloc

// Stands for a screen that this build does not have yet: names the route and
// the location, with a way back when there is a page below.
Rectangle {
    id: page

    required property string routePattern
    property string location

    color: Theme.scaffold

    QiroBackButton {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Theme.space.md
        canGoBack: Router.depth > 1
        onPressed: Router.popPage()
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
        spacing: Theme.space.sm

        QiroText {
            objectName: "placeholderRoute"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.routePattern
            textStyle: Theme.heading3
            color: Theme.textOnSurface
        }
        QiroText {
            objectName: "placeholderLocation"
            visible: page.location !== "" && page.location !== page.routePattern
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.location
            textStyle: Theme.bodySmall
            color: Theme.grey
        }
        QiroText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: AppTexts.current.routerPlaceholderMessage
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
    }
}
