import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Employees

// One member's activity: the tab bar, the period chips, then the loader,
// the empty state, or the four summary cards and the chosen tab's page
// (its figures and rows, or its own empty state).
Rectangle {
    id: screen
    objectName: "employeeActivityScreen"
    property var texts: AppTexts.current
    property string employeeId: ""
    property int tab: 0
    color: Theme.scaffold

    function toneColor(tone) {
        switch (tone) {
        case "success": return Theme.success
        case "warning": return Theme.warning
        case "error": return Theme.error
        case "info": return Theme.info
        default: return Theme.accent
        }
    }

    EmployeeActivityState {
        id: activity
        objectName: "employeeActivityState"
        employeeId: screen.employeeId
        onMessage: (text, tone) => SnackBar.show(screen, text, Theme.error)
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.size.control
        color: Theme.appBar.background
        QiroBackButton {
            id: back
            anchors.left: parent.left
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            canGoBack: Router.depth > 1
            onPressed: Router.popPage()
        }
        QiroText {
            objectName: "pageTitle"
            anchors.left: back.right
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            text: screen.texts.actTitle
            textStyle: Theme.appBar.title
            color: Theme.appBar.foreground
        }
    }

    Flickable {
        id: tabBar
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: Theme.size.control
        contentWidth: tabRow.width
        clip: true
        Row {
            id: tabRow
            height: parent.height
            Repeater {
                model: activity.tabs
                delegate: QiroPressable {
                    required property string modelData
                    required property int index
                    objectName: "activityTab_" + index
                    width: tabLabel.implicitWidth + 2 * Theme.space.md
                    height: tabRow.height
                    onTapped: screen.tab = index
                    QiroText {
                        id: tabLabel
                        anchors.centerIn: parent
                        text: modelData
                        textStyle: Theme.labelSmall
                        color: screen.tab === index ? Theme.accent : Theme.grey
                    }
                    Rectangle {
                        visible: screen.tab === index
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: Theme.size.bar
                        color: Theme.accent
                    }
                }
            }
        }
    }

    Flickable {
        id: chips
        anchors.top: tabBar.bottom
        x: RouterViews.contentInset(screen.width)
        width: screen.width - 2 * x
        height: Theme.size.control
        contentWidth: chipRow.width
        clip: true
        Row {
            id: chipRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space.sm
            Repeater {
                model: activity.filters
                delegate: QiroFilterChip {
                    required property var modelData
                    objectName: "filter_" + modelData.key
                    label: modelData.label
                    selected: activity.filter === modelData.key
                    onTap: activity.choose(modelData.key)
                }
            }
        }
    }

    QiroLoading {
        anchors.centerIn: body
        size: Theme.size.loader
        visible: activity.loading
    }

    QiroEmptyState {
        objectName: "activityEmpty"
        anchors.fill: body
        visible: !activity.loading && !activity.hasSummary && !activity.failed
        title: screen.texts.actNoActivity
        message: screen.texts.actNoRecords
    }

    QiroEmptyState {
        objectName: "activityFailed"
        anchors.fill: body
        visible: !activity.loading && activity.failed
        icon: Icons.cloudOff
        title: screen.texts.actLoadFailed
        actionLabel: screen.texts.empRetry
        action: () => activity.choose(activity.filter)
    }

    Basic.ScrollView {
        id: body
        objectName: "activityBody"
        anchors.top: chips.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        contentWidth: availableWidth
        visible: !activity.loading && activity.hasSummary

        Column {
            id: column
            x: RouterViews.contentInset(body.width)
            width: body.width - 2 * x
            spacing: Theme.space.md
            bottomPadding: Theme.space.xl

            Grid {
                columns: 2
                width: parent.width
                spacing: Theme.space.sm
                Repeater {
                    model: activity.summaryCards
                    delegate: QiroCard {
                        required property var modelData
                        width: (column.width - Theme.space.sm) / 2
                        Column {
                            spacing: Theme.space.xxs
                            QiroText { text: modelData.label; textStyle: Theme.caption; color: Theme.grey }
                            QiroText { text: modelData.value; textStyle: Theme.currency(18) }
                            QiroText { text: modelData.count; textStyle: Theme.caption; color: Theme.grey }
                        }
                    }
                }
            }

            Item {
                readonly property var page: activity.pages.length > screen.tab ? activity.pages[screen.tab] : null
                objectName: "activityPage"
                width: parent.width
                height: pageColumn.implicitHeight

                Column {
                    id: pageColumn
                    width: parent.width
                    spacing: Theme.space.sm
                    readonly property var page: parent.page

                    QiroEmptyState {
                        visible: pageColumn.page !== null && pageColumn.page.empty
                        width: parent.width
                        height: visible ? implicitHeight : 0
                        title: pageColumn.page ? (pageColumn.page.emptyTitle || "") : ""
                        message: pageColumn.page ? (pageColumn.page.emptyMessage || "") : ""
                    }
                    QiroText {
                        visible: pageColumn.page !== null && !pageColumn.page.empty && (pageColumn.page.heading || "") !== ""
                        text: pageColumn.page ? (pageColumn.page.heading || "") : ""
                        textStyle: Theme.heading4
                    }
                    Grid {
                        columns: 2
                        width: parent.width
                        spacing: Theme.space.sm
                        Repeater {
                            model: pageColumn.page && !pageColumn.page.empty ? pageColumn.page.tiles : []
                            delegate: QiroCard {
                                required property var modelData
                                width: (pageColumn.width - Theme.space.sm) / 2
                                Column {
                                    spacing: Theme.space.xxs
                                    QiroText { text: modelData.label.toUpperCase(); textStyle: Theme.caption; color: Theme.grey }
                                    QiroText { text: modelData.value; textStyle: Theme.currency(18, screen.toneColor(modelData.tone)) }
                                    QiroText { text: modelData.caption; textStyle: Theme.caption; color: Theme.grey }
                                }
                            }
                        }
                    }
                    QiroText {
                        visible: pageColumn.page !== null && !pageColumn.page.empty && (pageColumn.page.rowsHeading || "") !== ""
                        text: pageColumn.page ? (pageColumn.page.rowsHeading || "") : ""
                        textStyle: Theme.heading4
                    }
                    Repeater {
                        model: pageColumn.page && !pageColumn.page.empty ? pageColumn.page.rows : []
                        delegate: Item {
                            required property var modelData
                            width: pageColumn.width
                            height: Math.max(rowLines.implicitHeight, rowAmount.implicitHeight) + 2 * Theme.space.sm
                            Column {
                                id: rowLines
                                anchors.left: parent.left
                                anchors.right: rowAmount.left
                                anchors.rightMargin: Theme.space.sm
                                anchors.verticalCenter: parent.verticalCenter
                                QiroText { width: parent.width; text: modelData.title; textStyle: Theme.label; elide: Text.ElideRight }
                                QiroText {
                                    visible: modelData.subtitle !== ""
                                    width: parent.width
                                    text: modelData.subtitle
                                    textStyle: Theme.bodySmall
                                    color: Theme.grey
                                    elide: Text.ElideRight
                                }
                            }
                            QiroText {
                                id: rowAmount
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.amount
                                textStyle: Theme.currency(14, screen.toneColor(modelData.tone))
                            }
                        }
                    }
                }
            }
        }
    }
}
