import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design

// One ledger row: a sale (receipt number, time, discount, total, refund
// mark, sync state, share button) or a swap (customer, handsets, money).
QiroPressable {
    id: row
    required property var row
    required property var texts
    readonly property bool isSale: row.kind === "sale"
    signal opened()
    signal shared()
    signal reprinted()

    objectName: "ledgerRow_" + row.id
    tapEnabled: isSale
    implicitHeight: content.implicitHeight + 2 * Theme.space.smd
    opacity: isSale && row.refunded ? 0.6 : 1
    onTapped: if (isSale) row.opened()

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
            readonly property color tone: !row.isSale ? Theme.warning : row.row.refunded ? Theme.error : Theme.accent
            color: Theme.alpha(tone, Theme.saleDone.chipTint)
            QiroIcon {
                anchors.centerIn: parent
                size: Theme.size.smallIcon
                color: parent.tone
                glyph: !row.isSale ? String.fromCodePoint(0xE8D4) : row.row.refunded ? String.fromCodePoint(0xE31B) : String.fromCodePoint(0xE8B0)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space.xxs
            RowLayout {
                QiroText {
                    objectName: "ledgerRowTitle"
                    Layout.fillWidth: true
                    text: row.row.title
                    textStyle: Theme.bodyLarge
                    elide: Text.ElideRight
                }
                QiroTag {
                    objectName: "ledgerRowRefunded"
                    visible: row.isSale && row.row.refunded
                    label: row.texts.ledgerRefundedTag
                    color: Theme.error
                }
            }
            QiroText {
                text: row.isSale ? row.row.timeText : row.row.subtitle
                textStyle: Theme.bodySmall
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            QiroText {
                visible: row.isSale && row.row.discountText !== ""
                text: row.isSale ? row.row.discountText : ""
                textStyle: Theme.bodySmall
            }
        }
        ColumnLayout {
            spacing: Theme.space.xxs
            QiroText {
                Layout.alignment: Qt.AlignRight
                text: row.isSale ? row.row.totalText : row.row.amountText
                font.strikeout: row.isSale && row.row.refunded
                textStyle: Theme.bodyLarge
                color: row.isSale ? Theme.textColor : row.row.tone === "success" ? Theme.success : row.row.tone === "error" ? Theme.error : Theme.saleDone.chipGrey
            }
            QiroText {
                Layout.alignment: Qt.AlignRight
                text: row.isSale ? (row.row.synced ? row.texts.ledgerSynced : row.texts.ledgerPendingSync) : row.row.caption
                textStyle: Theme.bodySmall
                color: row.isSale ? (row.row.synced ? Theme.success : Theme.warning)
                       : row.row.tone === "success" ? Theme.success : row.row.tone === "error" ? Theme.error : Theme.saleDone.chipGrey
            }
        }
        Item {
            implicitWidth: Theme.pos.iconButton
            implicitHeight: Theme.pos.iconButton
            QiroIcon {
                objectName: "ledgerRowAction"
                anchors.centerIn: parent
                visible: !(row.isSale && row.row.busy)
                size: Theme.size.smallIcon
                glyph: row.isSale ? String.fromCodePoint(0xE80D) : String.fromCodePoint(0xE8AD)
                color: Theme.textColor
            }
            QiroLoading { anchors.centerIn: parent; visible: row.isSale && row.row.busy; width: Theme.size.smallIcon; height: width }
            MouseArea {
                anchors.fill: parent
                enabled: !(row.isSale && row.row.busy)
                onClicked: row.isSale ? row.shared() : row.reprinted()
            }
            Basic.ToolTip.visible: hover.hovered
            Basic.ToolTip.text: row.isSale ? row.texts.ledgerShareReceipt : row.texts.ledgerReprint
            HoverHandler { id: hover }
        }
    }
}
