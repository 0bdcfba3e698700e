import QtQuick
import Qiro.Design
import Qiro.Bloc

// A section's heading in upper case, with an optional "View All" link.
Item {
    id: heading

    required property string text
    property string trailing: ""
    property bool link: false
    signal linkTapped()

    implicitHeight: Math.max(title.implicitHeight, Theme.size.icon)

    QiroText {
        id: title
        anchors.verticalCenter: parent.verticalCenter
        text: heading.text
        // Weight and spacing belong to the style: changed on the text's own
        // font they would take the font's capitals away.
        textStyle: Theme.capitals(Theme.caption, { weight: Font.Bold, letterSpacing: DashboardTheme.headingSpacing })
        color: Theme.grey
    }
    QiroText {
        objectName: "headingTrailing"
        visible: heading.trailing !== ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: heading.trailing
        textStyle: Theme.caption
        color: Theme.grey
    }
    QiroText {
        visible: heading.link
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: AppTexts.current.dashboardViewAll
        textStyle: Theme.caption
        color: Theme.accent
        TapHandler {
            onTapped: {
                Haptics.selection()
                heading.linkTapped()
            }
        }
    }
}
