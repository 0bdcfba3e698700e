import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The empty-state panel: an accent icon tile that springs in, a title, an
// optional message and, when both `actionLabel` and `action` (a function
// without arguments) are given, a full-width button that calls `action`.
// Everything is centred with 32 of padding. The entrance plays each time
// the panel comes into view (a panel declared hidden waits until it shows).
Item {
    id: root

    property string icon: Icons.inbox
    required property string title
    property string message: ""
    property string actionLabel: ""
    property var action: null
    property real entrance: 0
    readonly property bool showsAction: actionLabel !== "" && typeof action === "function"

    implicitWidth: column.implicitWidth + 2 * Theme.emptyState.padding
    implicitHeight: column.implicitHeight + 2 * Theme.emptyState.padding

    NumberAnimation on entrance {
        id: entering
        running: false
        from: 0
        to: 1
        duration: Motion.scaled(Theme.emptyState.entranceMs)
    }

    function enter() {
        entering.restart()
        springing.restart()
    }
    Component.onCompleted: if (visible) enter()
    onVisibleChanged: if (visible) enter()

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 2 * Theme.emptyState.padding)
        spacing: 0

        Rectangle {
            objectName: "emptyTile"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: Theme.emptyState.tile
            implicitHeight: Theme.emptyState.tile
            radius: Theme.emptyState.tileRadius
            color: Theme.alpha(Theme.accent, Theme.emptyState.tileAlpha)
            opacity: root.entrance
            scale: tileScale.value

            QtObject {
                id: tileScale
                property real value: Theme.emptyState.tileStartScale
                NumberAnimation on value {
                    id: springing
                    running: false
                    from: Theme.emptyState.tileStartScale
                    to: 1
                    duration: Motion.scaled(Theme.emptyState.entranceMs)
                    easing.type: Easing.OutElastic
                    easing.period: 0.4
                }
            }

            QiroIcon {
                anchors.centerIn: parent
                glyph: root.icon
                variant: "rounded"
                size: Theme.emptyState.iconSize
                color: Theme.accent
            }
        }

        QiroText {
            objectName: "emptyTitle"
            Layout.topMargin: Theme.emptyState.gap
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textStyle: Theme.heading3
            text: root.title
            opacity: root.entrance
            transform: Translate { y: (1 - root.entrance) * Theme.emptyState.slide * parent.height }
        }

        QiroText {
            objectName: "emptyMessage"
            visible: root.message !== ""
            Layout.topMargin: Theme.emptyState.messageGap
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textStyle: Theme.bodyMedium
            color: Theme.lightGrey
            text: root.message
            opacity: root.entrance
            transform: Translate { y: (1 - root.entrance) * Theme.emptyState.slide * parent.height }
        }

        QiroButton {
            objectName: "emptyAction"
            visible: root.showsAction
            Layout.topMargin: Theme.emptyState.gap
            Layout.fillWidth: true
            label: root.actionLabel
            opacity: root.entrance
            onPressed: if (root.showsAction) root.action()
        }
    }
}
