import QtQuick
import Qiro.Design
import Qiro.Router
import Qiro.Bloc

// The page of a location that matches no route: the title, the location
// itself, and a way to the dashboard (which the redirect may in turn send a
// signed-out user to /welcome).
Rectangle {
    id: page

    required property string location

    color: RouterViews.notFoundBackground

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, implicitWidth)

        QiroIcon {
            objectName: "notFoundIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: RouterViews.errorOutlineGlyph
            variant: "outlined"
            size: Theme.size.heroIcon
            color: Theme.accent
        }
        Item { width: Theme.size.hairline; height: Theme.space.md }
        QiroText {
            objectName: "notFoundTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppTexts.current.routerPageNotFound
            textStyle: Theme.style(Theme.fontBody, 18, Font.Normal, 0)
            color: Theme.white
        }
        Item { width: Theme.size.hairline; height: Theme.space.sm }
        QiroText {
            objectName: "notFoundLocation"
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.location
            textStyle: Theme.style(Theme.fontBody, 12, Font.Normal, 0)
            color: Theme.grey
        }
        Item { width: Theme.size.hairline; height: Theme.space.lg }
        QiroPressable {
            objectName: "goToDashboard"
            anchors.horizontalCenter: parent.horizontalCenter
            onTapped: Router.goTo("/dashboard")

            QiroText {
                topPadding: Theme.space.sm
                bottomPadding: Theme.space.sm
                leftPadding: Theme.space.smd
                rightPadding: Theme.space.smd
                text: AppTexts.current.routerGoToDashboard
                textStyle: Theme.textButton.text
                color: Theme.accent
            }
        }
    }
}
