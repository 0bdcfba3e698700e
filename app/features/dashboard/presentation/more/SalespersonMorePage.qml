import QtQuick
import Qiro.Design
import Qiro.Dashboard

// The salesperson's More tab: the areas the owner's grants open.
Item {
    id: page

    required property SalespersonHomeState homeState

    ListView {
        id: list
        objectName: "salespersonMoreList"
        anchors.fill: parent
        leftMargin: Theme.space.md
        rightMargin: Theme.space.md
        topMargin: Theme.space.md
        bottomMargin: Theme.space.md
        spacing: DashboardTheme.menuGap
        model: page.homeState.entries
        delegate: MoreMenuRow {
            required property var modelData
            entry: modelData
            entrance: false
            width: list.width - list.leftMargin - list.rightMargin
            onTapped: page.homeState.open(modelData.route)
        }
    }
}
