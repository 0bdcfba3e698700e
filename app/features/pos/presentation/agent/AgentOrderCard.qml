import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One assistant order; an order that cannot be shown takes the error panel's
// place alone.
QiroCard {
    id: root
    required property var card
    required property var texts
    signal call(string phone)

    objectName: "agentOrderCard_" + (card.broken ? "broken" : card.reference)

    ColumnLayout {
        width: parent.width
        spacing: Theme.space.xs

        QiroText {
            visible: root.card.broken
            text: root.texts.agentBrokenCard
            color: Theme.error
        }
        RowLayout {
            visible: !root.card.broken
            Layout.fillWidth: true
            QiroText {
                Layout.fillWidth: true
                text: root.card.reference || ""
                font.family: "Liberation Mono"
                font.bold: true
                font.letterSpacing: 1.5
            }
            QiroTag {
                objectName: "agentOrderStatus"
                label: root.card.statusLabel || ""
                color: root.card.statusTone === "warning" ? Theme.warning
                       : root.card.statusTone === "success" ? Theme.success
                       : root.card.statusTone === "error" ? Theme.error : Theme.saleDone.chipGrey
            }
        }
        QiroText { visible: !root.card.broken && root.card.modelLine !== ""; text: root.card.modelLine || "" }
        QiroText { visible: !root.card.broken; text: root.card.amountText || ""; textStyle: Theme.heading3 }
        QiroText {
            visible: !root.card.broken && root.card.payoutText !== ""
            text: root.card.payoutText || ""
            color: Theme.success
        }
        QiroText {
            visible: !root.card.broken && root.card.commissionText !== ""
            Layout.fillWidth: true
            text: root.card.commissionText || ""
            textStyle: Theme.bodySmall
            color: Theme.saleDone.chipGrey
            wrapMode: Text.WordWrap
        }
        RowLayout {
            visible: !root.card.broken
            Layout.fillWidth: true
            QiroIcon { glyph: String.fromCodePoint(0xE7FD); size: Theme.size.tinyIcon }
            QiroText { Layout.fillWidth: true; text: root.card.buyerLine || ""; elide: Text.ElideRight }
            QiroButton {
                objectName: "agentCallBuyer"
                visible: (root.card.phone || "") !== ""
                label: root.texts.agentCallBuyer
                icon: String.fromCodePoint(0xE0B0)
                isOutlined: true
                onPressed: root.call(root.card.phone)
            }
        }
        Repeater {
            model: root.card.broken ? [] : root.card.dateLines
            delegate: QiroText {
                required property var modelData
                text: modelData
                textStyle: Theme.bodySmall
                color: Theme.saleDone.chipGrey
            }
        }
    }
}
