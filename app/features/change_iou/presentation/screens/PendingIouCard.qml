import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.ChangeIou

// One pending IOU: code and amount, the customer, the issue time and
// "Settle". With the right to settle, a swipe from the leading edge past
// the threshold settles it (a green panel with a check shows behind);
// otherwise the card does not move. A tap outside the button opens it.
Item {
    id: card

    required property string iouId
    required property string code
    required property string customerName
    required property string amountText
    required property string issuedText
    required property bool canSettle
    required property string settleLabel

    signal settleRequested()
    signal opened()

    // The settlement did not happen: the card slides back.
    function restore() {
        away.stop()
        back.restart()
    }

    implicitHeight: face.implicitHeight
    clip: true

    Rectangle {
        objectName: "iouSwipePanel"
        anchors.fill: parent
        radius: Theme.card.radius
        color: ChangeIouTheme.swipePanel
        visible: face.x > 0
        QiroIcon {
            anchors.verticalCenter: parent.verticalCenter
            x: Theme.space.lg
            glyph: ChangeIouIcons.check
            color: Theme.white
        }
    }

    QiroCard {
        id: face
        objectName: "iouCardFace"
        width: card.width

        DragHandler {
            id: drag
            objectName: "iouSwipe"
            enabled: card.canSettle
            target: face
            xAxis.minimum: 0
            xAxis.maximum: card.width
            yAxis.enabled: false
            onActiveChanged: {
                if (active) return
                if (face.x > card.width * ChangeIouTheme.swipeThreshold) {
                    away.restart()
                    card.settleRequested()
                } else {
                    back.restart()
                }
            }
        }
        TapHandler {
            id: tap
            onTapped: (eventPoint) => {
                const at = settleButton.mapFromItem(tap.parent, eventPoint.position)
                if (!settleButton.contains(at)) card.opened()
            }
        }

        ColumnLayout {
            width: parent.width
            spacing: Theme.space.xs
            RowLayout {
                Layout.fillWidth: true
                QiroText {
                    objectName: "iouCode"
                    Layout.fillWidth: true
                    text: card.code
                    textStyle: Theme.mono(Theme.size.codeDigit)
                }
                QiroText {
                    objectName: "iouAmount"
                    text: card.amountText
                    textStyle: Theme.heading4
                    color: Theme.accent
                }
            }
            QiroText {
                objectName: "iouCustomer"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: card.customerName
                textStyle: Theme.bodyLarge
            }
            QiroText {
                objectName: "iouIssued"
                Layout.fillWidth: true
                text: card.issuedText
                textStyle: Theme.bodySmall
                color: Theme.grey
            }
            QiroButton {
                id: settleButton
                objectName: "iouSettle"
                Layout.alignment: Qt.AlignRight
                label: card.settleLabel
                icon: ChangeIouIcons.check
                isOutlined: true
                color: Theme.success
                enabled: card.canSettle
                dimmed: !card.canSettle
                onPressed: card.settleRequested()
            }
        }
    }

    NumberAnimation { id: away; target: face; property: "x"; to: card.width; duration: Motion.scaled(Theme.duration.fade) }
    NumberAnimation { id: back; target: face; property: "x"; to: 0; duration: Motion.scaled(Theme.duration.fade) }
}
