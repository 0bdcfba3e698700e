import QtQuick
import Qiro.Design
import Qiro.Settings

// The unsynced-data warning: red with an error icon when the records failed,
// amber with a cloud-off icon otherwise. It has no action.
Item {
    id: banner
    required property string title
    required property string body
    required property color tone
    required property bool failed

    width: parent ? parent.width : implicitWidth
    implicitHeight: box.height + Theme.settings.rowGap

    Rectangle {
        id: box
        width: banner.width
        height: content.implicitHeight + 2 * Theme.listItem.padding
        radius: Theme.settings.rowRadius
        color: Theme.alpha(banner.tone, Theme.settings.tintAlpha)
        border.width: Theme.settings.rowBorder
        border.color: Theme.alpha(banner.tone, Theme.settings.borderAlpha)

        Row {
            id: content
            x: Theme.listItem.padding
            y: Theme.listItem.padding
            width: box.width - 2 * Theme.listItem.padding
            spacing: Theme.space.smd
            QiroIcon {
                glyph: banner.failed ? SettingsIcons.error : Icons.cloudOff
                size: Theme.size.icon
                color: banner.tone
            }
            Column {
                width: content.width - Theme.size.icon - content.spacing
                spacing: Theme.space.xs
                QiroText {
                    objectName: "bannerTitle"
                    width: parent.width
                    text: banner.title
                    textStyle: Theme.label
                    color: banner.tone
                    wrapMode: Text.WordWrap
                }
                QiroText {
                    width: parent.width
                    text: banner.body
                    textStyle: Theme.bodySmall
                    color: Theme.textOnSurface
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
}
