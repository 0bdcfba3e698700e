import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Invoices

// The current store's invoices: the sum still owed, the state filters and
// one row per invoice; the lock without the invoice right. Every rule is
// the state's.
Item {
    id: screen
    objectName: "invoicesScreen"
    property var texts: AppTexts.current
    readonly property alias invoicesState: invoices

    InvoicesState { id: invoices; objectName: "invoicesState" }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    QiroLoading {
        anchors.centerIn: parent
        visible: !invoices.ready || (invoices.allowed && !invoices.loaded)
    }

    RowLayout {
        id: appBar
        visible: invoices.ready
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.pos.appBarHeight
        anchors.leftMargin: Theme.space.sm
        anchors.rightMargin: Theme.space.sm
        spacing: Theme.space.sm
        QiroBackButton {
            canGoBack: Router.canPopPage()
            visible: canGoBack
            onPressed: Router.popPage()
        }
        QiroText {
            Layout.fillWidth: true
            text: screen.texts.invcTitle
            textStyle: Theme.heading3
        }
        Basic.ToolButton {
            objectName: "invoicePaymentDetailsAction"
            // On the bar itself, in either theme: no toolkit fill behind the icon.
            background: Item {}
            visible: invoices.allowed
            Basic.ToolTip.visible: hovered
            Basic.ToolTip.text: screen.texts.invcPaymentDetailsTooltip
            contentItem: QiroIcon { glyph: String.fromCodePoint(0xE84F); size: Theme.size.smallIcon; color: Theme.accent }
            onClicked: Router.pushTo("/invoices/payment-details")
        }
    }

    QiroEmptyState {
        objectName: "invoicesLocked"
        anchors.centerIn: parent
        visible: invoices.ready && !invoices.allowed
        icon: String.fromCodePoint(0xE897)
        title: screen.texts.invcNoPermissionTitle
        message: screen.texts.invcNoPermissionMessage
    }

    ColumnLayout {
        id: body
        visible: invoices.ready && invoices.allowed && invoices.loaded
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        anchors.leftMargin: RouterViews.contentInset(screen.width)
        anchors.rightMargin: RouterViews.contentInset(screen.width)
        spacing: Theme.space.smd

        Rectangle {
            objectName: "invoicesOwed"
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.sm
            visible: invoices.showOwed
            implicitHeight: owedRow.implicitHeight + 2 * Theme.space.md
            radius: Theme.card.radius
            color: Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.12)
            RowLayout {
                id: owedRow
                anchors.fill: parent
                anchors.margins: Theme.space.md
                spacing: Theme.space.sm
                QiroIcon { glyph: String.fromCodePoint(0xE8B0); size: Theme.size.smallIcon; color: Theme.warning }
                QiroText { Layout.fillWidth: true; text: screen.texts.invcStillOwed; textStyle: Theme.bodyMedium }
                QiroText { objectName: "invoicesOwedAmount"; text: invoices.owedText; textStyle: Theme.currency(18) }
            }
        }
        Item { visible: !invoices.showOwed; Layout.preferredHeight: Theme.space.sm }

        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: chips.implicitHeight
            contentWidth: chips.implicitWidth
            clip: true
            Row {
                id: chips
                spacing: Theme.space.sm
                Repeater {
                    model: [{ key: "unpaid", label: screen.texts.invcFilterUnpaid },
                            { key: "paid", label: screen.texts.invcFilterPaid },
                            { key: "cancelled", label: screen.texts.invcFilterCancelled },
                            { key: "all", label: screen.texts.invcFilterAll }]
                    delegate: QiroFilterChip {
                        required property var modelData
                        objectName: "invoiceFilter_" + modelData.key
                        label: modelData.label
                        selected: invoices.filter === modelData.key
                        onTap: invoices.filter = modelData.key
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            QiroEmptyState {
                objectName: "invoicesEmpty"
                anchors.centerIn: parent
                visible: invoices.empty
                icon: String.fromCodePoint(0xE8B0)
                title: screen.texts.invcEmptyTitle
                message: screen.texts.invcEmptyMessage
            }
            ListView {
                id: list
                objectName: "invoicesList"
                anchors.fill: parent
                visible: !invoices.empty
                clip: true
                bottomMargin: Theme.space.xxl * 2
                model: invoices.invoices
                delegate: QiroListItem {
                    id: row
                    required property string invoiceId
                    required property string number
                    required property string customer
                    required property string amount
                    required property string badge
                    required property string badgeColor
                    objectName: "invoiceRow_" + number
                    width: list.width
                    tappable: true
                    onTap: Router.pushTo("/invoices/" + invoiceId)
                    RowLayout {
                        width: row.width - 2 * Theme.listItem.padding
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xs
                            QiroText { text: row.number; textStyle: Theme.restyle(Theme.label, { weight: Font.Bold }) }
                            QiroText {
                                Layout.fillWidth: true
                                text: row.customer
                                textStyle: Theme.bodySmall
                                color: Theme.grey
                                elide: Text.ElideRight
                            }
                        }
                        ColumnLayout {
                            spacing: Theme.space.xs
                            QiroText { Layout.alignment: Qt.AlignRight; text: row.amount; textStyle: Theme.currency(15) }
                            QiroTag { Layout.alignment: Qt.AlignRight; label: row.badge; color: row.badgeColor }
                        }
                    }
                }
            }
        }
    }

    QiroButton {
        objectName: "invoicesNew"
        visible: invoices.ready && invoices.allowed
        anchors { right: parent.right; bottom: parent.bottom; margins: Theme.space.lg }
        width: implicitWidth
        label: screen.texts.invcNew
        icon: Icons.add
        onPressed: Router.pushTo("/invoices/new")
    }
}
