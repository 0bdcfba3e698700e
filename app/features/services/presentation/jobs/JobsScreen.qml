import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Services

// The current store's active jobs, newest first (or, under "Closed", its
// completed and cancelled ones), each with its status chip and its total,
// paid and balance; "New job" opens the sheet whose job then
// opens in its detail.
Item {
    id: screen
    objectName: "jobsScreen"
    property var texts: AppTexts.current
    readonly property alias jobsState: jobs

    function toneColor(tone) {
        return tone === "info" ? Theme.info : tone === "success" ? Theme.success
             : tone === "muted" ? QiroPalette.lightGrey : tone === "error" ? Theme.error : Theme.accent
    }

    JobsState {
        id: jobs
        objectName: "jobsState"
        onNotice: (message, kind) => SnackBar.show(screen, message, kind === "error" ? Theme.error : undefined)
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    ServicesBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: screen.texts.jobsTitle
    }

    Row {
        id: views
        objectName: "jobsViews"
        visible: jobs.hasStore
        anchors { top: bar.bottom; topMargin: Theme.space.sm }
        x: RouterViews.contentInset(screen.width) + Theme.space.md
        spacing: Theme.space.sm
        QiroFilterChip { objectName: "jobsActive"; label: screen.texts.jobsActive; selected: !jobs.showClosed; onTap: jobs.showClosed = false }
        QiroFilterChip { objectName: "jobsClosed"; label: screen.texts.jobsClosed; selected: jobs.showClosed; onTap: jobs.showClosed = true }
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: views.visible ? views.bottom : bar.bottom; bottom: parent.bottom }

        QiroEmptyState {
            objectName: "jobsNoStore"
            anchors.fill: parent
            visible: !jobs.hasStore
            icon: String.fromCodePoint(0xE8D1)
            title: screen.texts.jobsNoStoreTitle
            message: screen.texts.jobsNoStoreMessage
        }
        QiroLoading { anchors.centerIn: parent; size: Theme.size.loader; visible: jobs.loading }
        QiroEmptyState {
            objectName: "jobsEmpty"
            anchors.fill: parent
            visible: jobs.empty
            icon: String.fromCodePoint(0xE869)
            title: jobs.showClosed ? screen.texts.jobsClosedEmptyTitle : screen.texts.jobsEmptyTitle
            message: jobs.showClosed ? screen.texts.jobsClosedEmptyMessage : screen.texts.jobsEmptyMessage
        }

        ListView {
            id: list
            objectName: "jobsList"
            anchors.fill: parent
            anchors.leftMargin: RouterViews.contentInset(screen.width) + Theme.space.md
            anchors.rightMargin: RouterViews.contentInset(screen.width) + Theme.space.md
            topMargin: Theme.space.sm
            bottomMargin: Theme.space.xxxl + Theme.size.control
            visible: jobs.hasStore && !jobs.loading && !jobs.empty
            clip: true
            spacing: Theme.space.sm
            model: jobs.jobs
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            delegate: QiroPressable {
                id: card
                required property string jobId
                required property string title
                required property string customerName
                required property bool hasCustomer
                required property string statusLabel
                required property string statusTone
                required property string totalText
                required property string paidText
                required property string balanceText
                required property bool balanceDue
                required property string balanceTone
                objectName: "jobCard_" + title
                width: list.width
                implicitHeight: cardBody.implicitHeight + 2 * Theme.space.md
                onTapped: jobs.openJob(card.jobId)
                Rectangle { anchors.fill: parent; radius: Theme.radius.box; color: Theme.surface }
                ColumnLayout {
                    id: cardBody
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: Theme.space.md }
                    spacing: Theme.space.xs
                    RowLayout {
                        Layout.fillWidth: true
                        QiroText { Layout.fillWidth: true; text: card.title; textStyle: Theme.label; elide: Text.ElideRight; maximumLineCount: 1 }
                        Rectangle {
                            readonly property color tone: screen.toneColor(card.statusTone)
                            implicitWidth: chipText.implicitWidth + 2 * Theme.space.sm
                            implicitHeight: chipText.implicitHeight + Theme.space.xs
                            radius: height / 2
                            color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                            QiroText { id: chipText; anchors.centerIn: parent; text: card.statusLabel; textStyle: Theme.labelSmall; color: parent.tone }
                        }
                    }
                    QiroText { visible: card.hasCustomer; text: card.customerName; textStyle: Theme.bodySmall; color: Theme.grey }
                    RowLayout {
                        Layout.fillWidth: true
                        Repeater {
                            model: [[screen.texts.jobsTotal, card.totalText, false], [screen.texts.jobsPaid, card.paidText, false],
                                    [screen.texts.jobsBalance, card.balanceText, true]]
                            delegate: ColumnLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                spacing: 0
                                QiroText { text: modelData[0]; textStyle: Theme.caption; color: Theme.grey }
                                QiroText {
                                    text: modelData[1]
                                    textStyle: Theme.label
                                    font.bold: true
                                    color: modelData[2] ? (card.balanceTone === "warning" ? Theme.warning : screen.toneColor(card.balanceTone)) : Theme.textColor
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    QiroButton {
        objectName: "jobsNew"
        anchors { right: parent.right; bottom: parent.bottom; margins: Theme.space.md }
        label: screen.texts.jobsNew
        icon: Icons.add
        enabled: jobs.hasStore
        onPressed: newJob.open()
    }

    // The "New job" sheet.
    Basic.Popup {
        id: newJob
        objectName: "newJobSheet"
        parent: T.Overlay.overlay
        modal: true
        dim: true
        width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - Qt.inputMethod.keyboardRectangle.height : 0
        padding: Theme.quantitySheet.padding
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        background: Rectangle { radius: Theme.bottomSheet.radius; color: Theme.bottomSheet.color }
        onAboutToShow: { labelField.text = ""; customerField.text = ""; phoneField.text = "" }
        onOpened: labelField.forceActiveFocus()
        contentItem: ColumnLayout {
            spacing: Theme.space.smd
            QiroText { text: screen.texts.jobsNew; textStyle: Theme.heading4 }
            QiroTextField { id: labelField; objectName: "newJobLabel"; Layout.fillWidth: true; hint: screen.texts.jobsLabelHint }
            QiroTextField { id: customerField; objectName: "newJobCustomer"; Layout.fillWidth: true; hint: screen.texts.jobsCustomerHint }
            QiroTextField { id: phoneField; objectName: "newJobPhone"; Layout.fillWidth: true; hint: screen.texts.jobsPhoneHint; inputMethodHints: Qt.ImhDialableCharactersOnly }
            QiroButton {
                objectName: "newJobCreate"
                Layout.fillWidth: true
                label: screen.texts.jobsCreate
                onPressed: { newJob.close(); jobs.createJob(labelField.text, customerField.text, phoneField.text) }
            }
        }
    }
}
