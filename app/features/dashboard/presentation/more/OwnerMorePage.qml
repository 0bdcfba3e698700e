import QtQuick
import Qiro.Design
import Qiro.Dashboard

// The owner dashboard's third tab on narrow windows: every area the
// dashboard does not show, for the current store.
Item {
    id: page

    OwnerMoreState { id: more }

    ListView {
        id: list
        objectName: "ownerMoreList"
        anchors.fill: parent
        leftMargin: DashboardTheme.pageSide
        rightMargin: DashboardTheme.pageSide
        topMargin: DashboardTheme.pageTop
        bottomMargin: DashboardTheme.pageTop
        spacing: DashboardTheme.menuGap
        model: more.entries
        delegate: MoreMenuRow {
            required property var modelData
            entry: modelData
            width: list.width - list.leftMargin - list.rightMargin
            onTapped: more.open(modelData.route)
        }
    }
}
