import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design

// One ledger row: a sale (receipt number, time, discount, total, refund
// mark, sync state, share button) or a swap (customer, handsets, money).
QiroPressable {
    id: root
    required property var row
    required property var texts
    readonly property bool isSale: root.row.kind === "sale"
    signal opened()
    signal shared()
    signal reprinted()

    objectName: "ledgerRow_" + root.row.id
    tapEnabled: isSale
    implicitHeight: content.implicitHeight + 2 * Theme.space.smd
    opacity: isSale && root.row.refunded ? 0.6 : 1
    onTapped: if (isSale) root.opened()

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius.box
        color: Theme.card.color
        border.width: Theme.card.borderWidth
        border.color: Theme.card.border
    }

    RowLayout {
        id: content
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        anchors.margins: Theme.space.smd
        spacing: Theme.space.smd

        Rectangle {
            implicitWidth: Theme.size.panelIcon
            implicitHeight: Theme.size.panelIcon
            radius: Theme.radius.box
            readonly property color tone: !root.isSale ? Theme.warning : root.row.refunded ? Theme.error : Theme.accent
            color: Theme.alpha(tone, Theme.saleDone.chipTint)
            QiroIcon {
                anchors.centerIn: parent
                size: Theme.size.smallIcon
                color: parent.tone
                glyph: !root.isSale ? String.fromCodePoint(0xE8D4) : root.row.refunded ? String.fromCodePoint(0xE31B) : String.fromCodePoint(0xE8B0)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space.xxs
            RowLayout {
                QiroText {
                    objectName: "ledgerRowTitle"
                    Layout.fillWidth: true
                    text: root.row.title
                    textStyle: Theme.bodyLarge
                    elide: Text.ElideRight
                }
                QiroTag {
                    objectName: "ledgerRowRefunded"
                    visible: root.isSale && root.row.refunded
                    label: root.texts.ledgerRefundedTag
                    color: Theme.error
                }
            }
            QiroText {
                text: root.isSale ? root.row.timeText : root.row.subtitle
                textStyle: Theme.bodySmall
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            QiroText {
                visible: root.isSale && root.row.discountText !== ""
                text: root.isSale ? root.row.discountText : ""
                textStyle: Theme.bodySmall
            }
        }
        ColumnLayout {
            spacing: Theme.space.xxs
            QiroText {
                Layout.alignment: Qt.AlignRight
                text: root.isSale ? root.row.totalText : root.row.amountText
                font.strikeout: root.isSale && root.row.refunded
                textStyle: Theme.bodyLarge
                color: root.isSale ? Theme.textColor : root.row.tone === "success" ? Theme.success : root.row.tone === "error" ? Theme.error : Theme.saleDone.chipGrey
            }
            QiroText {
                Layout.alignment: Qt.AlignRight
                text: root.isSale ? (root.row.synced ? root.texts.ledgerSynced : root.texts.ledgerPendingSync) : root.row.caption
                textStyle: Theme.bodySmall
                color: root.isSale ? (root.row.synced ? Theme.success : Theme.warning)
                       : root.row.tone === "success" ? Theme.success : root.row.tone === "error" ? Theme.error : Theme.saleDone.chipGrey
            }
        }
        Item {
            implicitWidth: Theme.pos.iconButton
            implicitHeight: Theme.pos.iconButton
            QiroIcon {
                objectName: "ledgerRowAction"
                anchors.centerIn: parent
                visible: !(root.isSale && root.row.busy)
                size: Theme.size.smallIcon
                glyph: root.isSale ? String.fromCodePoint(0xE80D) : String.fromCodePoint(0xE8AD)
                color: Theme.textColor
            }
            QiroLoading { anchors.centerIn: parent; visible: root.isSale && root.row.busy; width: Theme.size.smallIcon; height: width }
            MouseArea {
                anchors.fill: parent
                enabled: !(root.isSale && root.row.busy)
                onClicked: root.isSale ? root.shared() : root.reprinted()
            }
            Basic.ToolTip.visible: hover.hovered
            Basic.ToolTip.text: root.isSale ? root.texts.ledgerShareReceipt : root.texts.ledgerReprint
            HoverHandler { id: hover }
        }
    }
}
