import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Services

// The commission owed to each worker: the list skeleton while loading, the
// error with "Retry", the grey "No commission data yet", or one card per
// worker (name; count, revenue and rate; the commission in the accent
// colour). Pulling the list down loads it again.
Rectangle {
    id: screen
    objectName: "commissionsScreen"
    property var texts: AppTexts.current
    color: Theme.scaffold

    CommissionsState { id: commissions; objectName: "commissionsState" }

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
            objectName: "pageTitle"
            anchors.left: back.right
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            text: screen.texts.commissionsTitle
            textStyle: Theme.appBar.title
            color: Theme.appBar.foreground
        }
    }

    Item {
        id: content
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        x: RouterViews.contentInset(screen.width)
        width: screen.width - 2 * x

        Column {
            objectName: "commissionsSkeleton"
            visible: commissions.loading
            width: parent.width
            topPadding: Theme.space.md
            spacing: Theme.space.sm
            Repeater {
                model: 6
                ListTileShimmer { width: content.width }
            }
        }

        Column {
            objectName: "commissionsError"
            visible: !commissions.loading && commissions.error !== ""
            anchors.centerIn: parent
            width: parent.width
            spacing: Theme.space.md
            QiroIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: Icons.warning
                size: Theme.size.heroIcon
                color: Theme.grey
            }
            QiroText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: commissions.error
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            QiroButton {
                objectName: "commissionsRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.size.content / 2
                label: screen.texts.commissionsRetry
                isOutlined: true
                onPressed: commissions.reload()
            }
        }

        QiroText {
            objectName: "commissionsEmpty"
            visible: commissions.empty
            anchors.centerIn: parent
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: screen.texts.commissionsEmpty
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }

        ListView {
            id: list
            objectName: "commissionsList"
            anchors.fill: parent
            visible: !commissions.loading && commissions.error === "" && !commissions.empty
            clip: true
            spacing: Theme.space.sm
            topMargin: Theme.space.md
            bottomMargin: Theme.space.xl
            model: commissions.rows
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            onDragEnded: if (atYBeginning && verticalOvershoot < -Theme.space.xxxl) commissions.reload()
            delegate: QiroCard {
                required property string name
                required property string details
                required property string commission
                width: list.width
                Item {
                    width: parent.width
                    height: Math.max(lines.implicitHeight, amount.implicitHeight)
                    Column {
                        id: lines
                        anchors.left: parent.left
                        anchors.right: amount.left
                        anchors.rightMargin: Theme.space.sm
                        spacing: Theme.space.xxs
                        QiroText { text: name; textStyle: Theme.restyle(Theme.label, { weight: Font.Bold }); elide: Text.ElideRight; width: parent.width }
                        QiroText { text: details; textStyle: Theme.bodySmall; color: Theme.grey; width: parent.width; elide: Text.ElideRight }
                    }
                    QiroText {
                        id: amount
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: commission
                        textStyle: Theme.currency(16, Theme.accent)
                    }
                }
            }
        }
    }
}
