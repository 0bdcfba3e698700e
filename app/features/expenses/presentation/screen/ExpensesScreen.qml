import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Expenses

// "Expenses" (route /expenses): the total of this month and every expense of
// the store, newest first; a tap opens the edit sheet, the floating button
// the add sheet. Only a loader until the store id is read. Over ExpensesState.
Rectangle {
    id: screen
    objectName: "expensesScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    property var book: ownState

    ExpensesState {
        id: ownState
        objectName: "expensesState"
        french: LocaleCubit.french
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : Theme.success)
        onSheetDone: sheet.close()
    }

    function openAdd() { sheet.openFor("", "rent", "", "") }
    function openEdit(id, key, description, amount) { sheet.openFor(id, key, description, amount) }
    function confirmDelete() { confirm.open() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "expensesTitle"
                Layout.fillWidth: true
                text: screen.texts.expTitle
                textStyle: Theme.appBar.title
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            QiroLoading {
                objectName: "expensesLoader"
                anchors.centerIn: parent
                visible: !screen.book.hasStore
            }

            QiroEmptyState {
                objectName: "expensesEmpty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
                visible: screen.book.hasStore && screen.book.count === 0
                title: screen.texts.expEmptyTitle
                message: screen.texts.expEmptyMessage
                actionLabel: screen.texts.expAdd
                action: () => screen.openAdd()
            }

            ListView {
                id: list
                objectName: "expenseList"
                anchors.fill: parent
                anchors.leftMargin: Theme.space.md
                anchors.rightMargin: Theme.space.md
                visible: screen.book.hasStore && screen.book.count > 0
                clip: true
                spacing: Theme.space.sm
                model: screen.book.expenses
                boundsBehavior: Flickable.StopAtBounds

                header: Item {
                    width: list.width
                    height: monthCard.height + Theme.space.sm
                    QiroCard {
                        id: monthCard
                        objectName: "expensesMonthCard"
                        width: list.width
                        ColumnLayout {
                            width: parent.width
                            spacing: Theme.space.xs
                            QiroText {
                                text: screen.texts.expThisMonth
                                textStyle: Theme.labelSmall
                                color: Theme.grey
                            }
                            QiroText {
                                objectName: "expensesMonthTotal"
                                text: screen.book.monthTotalText
                                textStyle: Theme.heading2
                            }
                        }
                    }
                }

                delegate: QiroPressable {
                    id: row
                    required property int index
                    required property string expenseId
                    required property string category
                    required property string categoryLabel
                    required property string icon
                    required property string description
                    required property string dateText
                    required property var amount
                    required property string amountText
                    required property bool pending
                    objectName: "expenseRow" + index
                    width: list.width
                    implicitHeight: rowBody.implicitHeight + 2 * Theme.space.smd
                    haptic: true
                    onTapped: screen.openEdit(row.expenseId, row.category, row.description, String(row.amount))

                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius.box
                        color: Theme.surface
                        border.width: Theme.size.hairline
                        border.color: Theme.line
                    }
                    RowLayout {
                        id: rowBody
                        anchors.fill: parent
                        anchors.margins: Theme.space.smd
                        spacing: Theme.space.row
                        QiroIcon {
                            glyph: row.icon
                            size: Theme.size.icon
                            color: Theme.accent
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            QiroText {
                                objectName: "expenseLabel"
                                Layout.fillWidth: true
                                text: row.categoryLabel
                                textStyle: Theme.label
                                elide: Text.ElideRight
                            }
                            QiroText {
                                objectName: "expenseDescription"
                                Layout.fillWidth: true
                                visible: row.description !== ""
                                text: row.description
                                textStyle: Theme.bodySmall
                                color: Theme.grey
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                            QiroText {
                                objectName: "expenseDate"
                                text: row.dateText
                                textStyle: Theme.caption
                                color: Theme.grey
                            }
                        }
                        ColumnLayout {
                            spacing: Theme.space.xxs
                            QiroText {
                                objectName: "expenseAmount"
                                Layout.alignment: Qt.AlignRight
                                text: row.amountText
                                textStyle: Theme.label
                                color: Theme.error
                            }
                            QiroIcon {
                                objectName: "expensePendingMark"
                                Layout.alignment: Qt.AlignRight
                                visible: row.pending
                                glyph: Icons.cloudOff
                                size: Theme.size.tinyIcon
                                color: Theme.warning
                            }
                        }
                    }
                }

                footer: Item { width: list.width; height: Theme.space.xxxl + Theme.size.control }
            }
        }
    }

    QiroButton {
        objectName: "expenseAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.space.lg
        label: screen.texts.expAdd
        icon: ExpensesIcons.add
        onPressed: {
            screen.book.pulse()
            screen.openAdd()
        }
    }

    ExpenseSheet {
        id: sheet
        parent: T.Overlay.overlay
        book: screen.book
        onDeleteAsked: screen.confirmDelete()
    }

    Basic.Dialog {
        id: confirm
        objectName: "expenseDeleteDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: parent ? Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content) : 0
        padding: Theme.space.lg
        background: Rectangle { radius: Theme.radius.box; color: Theme.bottomSheet.color }
        header: QiroText {
            topPadding: Theme.space.lg
            leftPadding: Theme.space.lg
            rightPadding: Theme.space.lg
            text: screen.texts.expDelete
            textStyle: Theme.heading4
            wrapMode: Text.WordWrap
        }
        contentItem: ColumnLayout {
            spacing: Theme.space.md
            QiroText { Layout.fillWidth: true; text: screen.texts.expDeleteQuestion; wrapMode: Text.WordWrap }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: Theme.space.sm
                QiroButton {
                    objectName: "expenseDeleteNo"
                    label: screen.texts.expCancel
                    isOutlined: true
                    onPressed: confirm.close()
                }
                QiroButton {
                    objectName: "expenseDeleteYes"
                    label: screen.texts.expDeleteConfirm
                    color: Theme.error
                    onPressed: {
                        confirm.close()
                        screen.book.remove(sheet.serial, sheet.expenseId)
                    }
                }
            }
        }
    }
}
