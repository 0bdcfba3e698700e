import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The sign-out confirmation: a red-tinted logout icon, the title and the
// question, "Cancel" (closes) and "Log Out" (closes, then `confirmed`). It
// checks nothing and backs nothing up.
SettingsSheet {
    id: sheet
    objectName: "logOutSheet"
    property var texts: AppTexts.current

    signal confirmed()

    Column {
        width: parent.width
        spacing: Theme.space.md

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.size.heroIcon + Theme.space.md
            height: width
            radius: width / 2
            color: Theme.alpha(Theme.error, Theme.settings.tintAlpha)
            QiroIcon {
                anchors.centerIn: parent
                glyph: SettingsIcons.logout
                size: Theme.size.largeIcon
                color: Theme.error
            }
        }
        QiroText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.texts.settingsLogOut
            textStyle: Theme.heading3
        }
        QiroText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: sheet.texts.settingsLogOutQuestion
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
        Row {
            width: parent.width
            spacing: Theme.space.smd
            QiroButton {
                objectName: "logOutCancel"
                width: (parent.width - parent.spacing) / 2
                label: sheet.texts.settingsCancel
                isOutlined: true
                color: Theme.grey
                onPressed: sheet.close()
            }
            QiroButton {
                objectName: "logOutConfirm"
                width: (parent.width - parent.spacing) / 2
                label: sheet.texts.settingsLogOut
                color: Theme.error
                onPressed: {
                    sheet.close()
                    sheet.confirmed()
                }
            }
        }
    }
}
