import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// What an account deletion takes away, on the dark page with red for the
// destructive action: the warning box, the four lines behind red crosses,
// "Delete my account" (a heavy haptic, then the PIN screen) and "Cancel".
Rectangle {
    id: screen
    objectName: "deleteAccountWarningScreen"
    property var texts: AppTexts.current
    color: AccountTheme.deleteBackground

    readonly property var items: [texts.accountDeleteItemAccount, texts.accountDeleteItemStores,
                                  texts.accountDeleteItemSales, texts.accountDeleteItemCredit]

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.size.control
        QiroBackButton {
            anchors.left: parent.left
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            canGoBack: Router.depth > 1
            onPressed: Router.popPage()
        }
    }

    Item {
        id: content
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        x: RouterViews.contentInset(screen.width, AccountTheme.deleteColumnMaxWidth, AccountTheme.deleteSideMargin)
        width: screen.width - 2 * x

        Flickable {
            anchors.top: parent.top
            anchors.bottom: actions.top
            anchors.bottomMargin: Theme.space.md
            width: parent.width
            contentHeight: column.implicitHeight
            clip: true

            Column {
                id: column
                width: parent.width
                topPadding: Theme.size.pageTop
                spacing: Theme.space.lg

                QiroText {
                    objectName: "deleteTitle"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: screen.texts.accountDeleteTitle
                    textStyle: Theme.heading2
                    color: AccountTheme.deleteText
                }

                Rectangle {
                    objectName: "deleteWarningBox"
                    width: parent.width
                    height: warning.implicitHeight + 2 * Theme.space.md
                    radius: Theme.radius.box
                    color: Theme.alpha(AccountTheme.deleteRed, AccountTheme.deleteTintAlpha)
                    border.width: Theme.size.hairline
                    border.color: Theme.alpha(AccountTheme.deleteRed, AccountTheme.deleteBorderAlpha)
                    QiroIcon {
                        id: warningIcon
                        x: Theme.space.md
                        y: Theme.space.md
                        glyph: Icons.warning
                        size: AccountTheme.deleteIcon
                        color: AccountTheme.deleteRed
                    }
                    QiroText {
                        id: warning
                        anchors.left: warningIcon.right
                        anchors.leftMargin: Theme.space.smd
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.space.md
                        y: Theme.space.md
                        wrapMode: Text.WordWrap
                        text: screen.texts.accountDeleteWarning
                        textStyle: Theme.bodyMedium
                        color: AccountTheme.deleteText
                    }
                }

                Column {
                    width: parent.width
                    spacing: Theme.space.smd
                    Repeater {
                        model: screen.items
                        Row {
                            required property string modelData
                            required property int index
                            objectName: "deleteItem" + index
                            width: column.width
                            spacing: Theme.space.smd
                            QiroIcon {
                                glyph: AccountTheme.crossGlyph
                                variant: "rounded"
                                size: AccountTheme.deleteCross
                                color: AccountTheme.deleteRed
                            }
                            QiroText {
                                width: column.width - AccountTheme.deleteCross - Theme.space.smd
                                wrapMode: Text.WordWrap
                                text: modelData
                                textStyle: Theme.bodyMedium
                                color: AccountTheme.deleteText
                            }
                        }
                    }
                }
            }
        }

        Column {
            id: actions
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.size.pageBottom
            width: parent.width
            spacing: Theme.space.sm

            QiroButton {
                objectName: "deleteMyAccountButton"
                width: parent.width
                label: screen.texts.accountDeleteConfirm
                color: AccountTheme.deleteRed
                onPressed: {
                    Haptics.heavy()
                    Router.pushTo("/settings/delete-account/confirm")
                }
            }
            QiroPressable {
                objectName: "deleteCancelButton"
                width: parent.width
                height: Theme.size.control
                onTapped: Router.popPage()
                QiroText {
                    anchors.centerIn: parent
                    text: screen.texts.accountCancel
                    textStyle: Theme.label
                    color: AccountTheme.deleteMuted
                }
            }
        }
    }
}
