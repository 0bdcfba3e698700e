import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Router
import Qiro.Bloc

// The terms of service or the privacy policy: the title in the bar, the body
// as one scrolling plain text and, under it, the last-updated line. In the
// active language.
Rectangle {
    id: screen

    // "terms" or "privacy"
    required property string document
    // The active language ("en" or "fr").
    property string languageCode: LocaleCubit.languageCode
    readonly property var legal: RouterViews.legalDocument(document, languageCode)

    color: Theme.scaffold

    Rectangle {
        id: bar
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
            objectName: "legalTitle"
            anchors.left: back.right
            anchors.leftMargin: Theme.space.smd
            anchors.right: parent.right
            anchors.rightMargin: Theme.space.md
            anchors.verticalCenter: parent.verticalCenter
            text: screen.legal.title
            textStyle: Theme.appBar.title
            color: Theme.appBar.foreground
            elide: Text.ElideRight
        }
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        Column {
            id: column
            x: RouterViews.contentInset(scroller.width)
            width: scroller.width - 2 * x
            topPadding: Theme.space.md
            bottomPadding: Theme.space.xl
            spacing: Theme.space.lg

            QiroText {
                objectName: "legalBody"
                width: parent.width
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: screen.legal.body
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            QiroText {
                objectName: "legalLastUpdated"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.legal.lastUpdatedLine
                textStyle: Theme.caption
                color: Theme.grey
            }
        }
    }
}
