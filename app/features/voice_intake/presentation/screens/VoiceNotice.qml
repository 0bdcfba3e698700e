import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A message for the user: amber text on a light amber panel.
Rectangle {
    id: notice

    required property string message

    implicitHeight: label.implicitHeight + 2 * Theme.space.smd
    radius: Theme.radius.box
    color: Theme.alpha(Theme.warning, IntakeTheme.noticeAlpha)

    QiroText {
        id: label
        objectName: "voiceNoticeText"
        anchors.fill: parent
        anchors.margins: Theme.space.smd
        wrapMode: Text.WordWrap
        text: notice.message
        textStyle: Theme.bodyMedium
        color: Theme.warning
    }
}
