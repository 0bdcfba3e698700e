import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The sync details sheet: the heading of the sync state it was opened with,
// the queued rows (read again at each build), the two actions while there
// are rows, and "Close". An action's result closes the sheet and shows its
// message on the page's snack bar.
SettingsSheet {
    id: sheet
    objectName: "syncStatusSheet"
    property var texts: AppTexts.current
    // The page's sync status and count at the tap.
    required property int status
    required property real count
    // Where the result's snack bar is shown.
    required property Item messageTarget

    SyncSheetState {
        id: sheetState
        objectName: "syncSheetState"
        Component.onCompleted: open(sheet.status, sheet.count)
        onFinished: (text, background) => {
            sheet.close()
            SnackBar.show(sheet.messageTarget, text, background)
        }
    }
    onAboutToShow: sheetState.load()
    onWidthChanged: if (opened) sheetState.load()
    onClosed: sheetState.dismiss()

    Column {
        width: parent.width
        spacing: Theme.space.smd

        QiroText {
            objectName: "syncSheetTitle"
            width: parent.width
            text: sheetState.title
            textStyle: Theme.heading3
        }
        QiroText {
            objectName: "syncSheetMessage"
            width: parent.width
            wrapMode: Text.WordWrap
            text: sheetState.message
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
        QiroText {
            objectName: "syncSheetPullFailure"
            visible: sheetState.pullFailure !== ""
            width: parent.width
            wrapMode: Text.WordWrap
            text: sheetState.pullFailure
            textStyle: Theme.bodyMedium
            color: Theme.error
        }
        QiroText {
            objectName: "syncSheetPullFailureDetail"
            visible: sheetState.pullFailureDetail !== ""
            width: parent.width
            wrapMode: Text.WordWrap
            text: sheetState.pullFailureDetail
            textFormat: Text.PlainText
            textStyle: Theme.bodySmall
            color: Theme.error
        }
        QiroLoading {
            visible: sheetState.loading
            size: Theme.size.smallIcon
        }
        QiroText {
            objectName: "syncSheetEmpty"
            visible: !sheetState.loading && !sheetState.hasRows
            width: parent.width
            text: sheet.texts.settingsSheetEmpty
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
        ListView {
            id: list
            objectName: "syncSheetRows"
            visible: sheetState.hasRows
            width: parent.width
            height: Math.min(contentHeight, Theme.settings.queueListMax)
            clip: true
            interactive: contentHeight > height
            model: sheetState.rows
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            delegate: Item {
                required property var modelData
                required property int index
                width: list.width
                height: lines.implicitHeight + 2 * Theme.space.sm
                Rectangle {
                    visible: index > 0
                    width: parent.width
                    height: Theme.listItem.borderWidth
                    color: Theme.line
                }
                QiroIcon {
                    id: icon
                    y: Theme.space.sm
                    glyph: SettingsIcons.sync
                    size: Theme.settings.rowIcon
                    color: Theme.grey
                }
                Column {
                    id: lines
                    anchors.left: icon.right
                    anchors.leftMargin: Theme.space.smd
                    anchors.right: parent.right
                    y: Theme.space.sm
                    spacing: Theme.space.xxs
                    QiroText { width: parent.width; text: modelData.title; textStyle: Theme.label }
                    QiroText { width: parent.width; text: modelData.detail; textStyle: Theme.bodySmall; color: Theme.grey }
                    QiroText {
                        width: parent.width
                        visible: modelData.error !== ""
                        text: modelData.error
                        textFormat: Text.PlainText
                        textStyle: Theme.bodySmall
                        color: Theme.error
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
            }
        }
        QiroButton {
            objectName: "syncRetryAll"
            visible: sheetState.hasRows
            width: parent.width
            isOutlined: true
            label: sheet.texts.settingsSheetRetry
            onPressed: sheetState.retryAll()
        }
        QiroButton {
            objectName: "syncCopyToServer"
            visible: sheetState.hasRows
            width: parent.width
            isOutlined: true
            label: sheet.texts.settingsSheetBackup
            onPressed: sheetState.copyToServer()
        }
        QiroButton {
            objectName: "syncSheetClose"
            width: parent.width
            label: sheet.texts.settingsSheetClose
            onPressed: sheet.close()
        }
    }
}
