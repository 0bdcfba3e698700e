import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.ChangeIou

// "Pending Change" (route /change-iou/pending): the total owed and one card
// per pending IOU of the current store, newest first; only a loader while
// there is no store. Over PendingChangeIousState.
Rectangle {
    id: screen
    objectName: "pendingChangeIousScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    property var pending: ownState

    PendingChangeIousState {
        id: ownState
        objectName: "pendingChangeIousState"
        french: LocaleCubit.french
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : Theme.success)
        onSettleFailed: (iouId) => screen.giveBack(iouId)
    }

    // The card of this IOU slides back (not settled after all).
    function giveBack(iouId) {
        for (let i = 0; i < list.count; ++i) {
            const item = list.itemAtIndex(i)
            if (item && item.iouId === iouId) item.restore()
        }
    }

    // A settlement cannot be taken back: the button and the swipe ask first.
    function askToSettle(iouId) {
        settleDialog.iouId = iouId
        settleDialog.open()
    }

    QiroConfirmDialog {
        id: settleDialog
        objectName: "iouSettleDialog"
        property string iouId: ""
        heading: screen.texts.iouConfirmTitle
        // Asked again in the other language when the language changes.
        message: {
            screen.pending.french
            return screen.pending.settleQuestion(iouId)
        }
        confirmLabel: screen.texts.iouSettle
        cancelLabel: screen.texts.iouCancel
        onConfirmed: screen.pending.settle(iouId)
        onDeclined: screen.giveBack(iouId)
    }

    QiroLoading {
        objectName: "iouStoreLoader"
        anchors.centerIn: parent
        visible: !screen.pending.hasStore || !screen.pending.loaded
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: screen.pending.hasStore && screen.pending.loaded

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "iouPendingTitle"
                Layout.fillWidth: true
                text: screen.texts.iouPendingTitle
                textStyle: Theme.appBar.title
            }
        }

        ListView {
            id: list
            objectName: "iouList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: Theme.space.md
            Layout.rightMargin: Theme.space.md
            clip: true
            spacing: ChangeIouTheme.cardGap
            model: screen.pending.ious
            boundsBehavior: Flickable.StopAtBounds

            header: ColumnLayout {
                width: list.width
                spacing: Theme.space.md
                QiroCard {
                    objectName: "iouTotalCard"
                    Layout.fillWidth: true
                    Layout.bottomMargin: ChangeIouTheme.cardGap
                    ColumnLayout {
                        width: parent.width
                        spacing: Theme.space.xs
                        QiroText {
                            text: screen.texts.iouTotalOwed
                            textStyle: Theme.labelSmall
                            color: Theme.grey
                        }
                        Item {
                            Layout.fillWidth: true
                            implicitHeight: totalText.implicitHeight
                            QiroText {
                                id: totalText
                                objectName: "iouTotal"
                                text: screen.pending.totalText
                                textStyle: Theme.mono(ChangeIouTheme.totalSize, Theme.accent)
                                Behavior on text {
                                    SequentialAnimation {
                                        NumberAnimation { target: totalText; property: "opacity"; to: 0; duration: Motion.scaled(ChangeIouTheme.totalCrossFadeMs / 2) }
                                        PropertyAction {}
                                        NumberAnimation { target: totalText; property: "opacity"; to: 1; duration: Motion.scaled(ChangeIouTheme.totalCrossFadeMs / 2) }
                                    }
                                }
                            }
                        }
                    }
                }
                QiroText {
                    objectName: "iouSettleDenied"
                    Layout.fillWidth: true
                    Layout.bottomMargin: ChangeIouTheme.cardGap
                    visible: screen.pending.count > 0 && !screen.pending.canSettle
                    wrapMode: Text.WordWrap
                    text: screen.texts.iouSettleDenied
                    textStyle: Theme.bodySmall
                    color: Theme.error
                }
                QiroEmptyState {
                    objectName: "iouEmpty"
                    Layout.fillWidth: true
                    visible: screen.pending.count === 0
                    title: screen.texts.iouEmptyTitle
                    message: screen.texts.iouEmptyMessage
                    entrance: 1
                }
            }

            delegate: PendingIouCard {
                required property int index
                objectName: "iouCard" + index
                width: list.width
                canSettle: screen.pending.canSettle
                settleLabel: screen.texts.iouSettle
                onSettleRequested: screen.askToSettle(iouId)
                onOpened: screen.pending.openRedeem(iouId, code)
            }

            footer: Item { width: list.width; height: Theme.space.xxxl + Theme.size.control }
        }
    }

    QiroButton {
        objectName: "iouAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.space.lg
        visible: screen.pending.hasStore && screen.pending.canIssue
        label: screen.texts.iouAdd
        icon: ChangeIouIcons.add
        onPressed: screen.pending.addIou()
    }
}
