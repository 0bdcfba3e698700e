import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design
import Qiro.Inventory

// One product of the inventory list: picture tile tinted with the stock
// colour, name, tags (deleted, stock, expiry, category) and, on the right,
// the price and profit per unit, or the sync-failed mark instead of them.
// Every text comes ready from the state.
QiroPressable {
    id: card

    required property var item
    property var texts
    signal opened()

    readonly property color stockColor: item.stock === 2 ? Theme.error
                                      : item.stock === 1 ? Theme.warning : Theme.success
    property real entry: 0

    objectName: "productCard_" + item.productId
    implicitHeight: content.implicitHeight + 2 * InventoryTheme.cardPadding
    haptic: true
    pressedScale: InventoryTheme.pressedScale
    opacity: (item.deleted ? InventoryTheme.deletedOpacity : 1) * entry
    onTapped: opened()

    NumberAnimation on entry {
        from: 0; to: 1
        duration: Motion.scaled(InventoryTheme.entryMs)
        easing.type: Easing.OutCubic
    }
    transform: Translate { y: (1 - card.entry) * InventoryTheme.entrySlide * card.height }

    Rectangle {
        anchors.fill: parent
        radius: InventoryTheme.cardRadius
        color: Theme.surface
        border.width: Theme.size.hairline
        border.color: Theme.line
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: InventoryTheme.cardPadding
        spacing: Theme.space.smd

        Rectangle {
            objectName: "productPicture"
            Layout.alignment: Qt.AlignTop
            implicitWidth: InventoryTheme.picture
            implicitHeight: InventoryTheme.picture
            radius: InventoryTheme.pictureRadius
            color: Theme.alpha(card.stockColor, InventoryTheme.pictureTintAlpha)
            clip: true
            QiroIcon {
                anchors.centerIn: parent
                visible: photo.status !== Image.Ready
                glyph: String.fromCodePoint(0xF1CC)   // shopping_bag
                variant: "rounded"
                size: Theme.size.icon
                color: card.stockColor
            }
            Image {
                id: photo
                objectName: "productPhoto"
                anchors.fill: parent
                visible: status === Image.Ready
                source: card.item.imageUrl
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space.xs
            QiroText {
                objectName: "productName"
                Layout.fillWidth: true
                text: card.item.name
                textStyle: Theme.label
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Flow {
                Layout.fillWidth: true
                spacing: InventoryTheme.tagGap
                QiroTag {
                    objectName: "deletedTag"
                    visible: card.item.deleted
                    label: card.texts.invDeletedTag
                    color: Theme.error
                }
                Row {
                    objectName: "stockTag"
                    spacing: Theme.space.xs
                    StockIndicator {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.size.tinyIcon
                        height: Theme.size.tinyIcon
                        status: card.item.stock === 2 ? StockIndicator.Out
                              : card.item.stock === 1 ? StockIndicator.Low : StockIndicator.Healthy
                    }
                    QiroText {
                        objectName: "stockLabel"
                        text: card.item.stockLabel
                        textStyle: InventoryTheme.smallTag
                        color: card.stockColor
                    }
                }
                QiroTag {
                    objectName: "expiryTag"
                    visible: card.item.expired || card.item.expiringSoon
                    label: card.item.expired ? card.texts.invExpired : card.texts.invExpiringSoon
                    color: card.item.expired ? Theme.error : Theme.warning
                }
                QiroText {
                    objectName: "categoryText"
                    visible: card.item.category !== ""
                    text: card.item.category
                    textStyle: InventoryTheme.smallTag
                    color: Theme.grey
                }
            }
        }

        QiroIcon {
            objectName: "syncFailedMark"
            visible: card.item.syncFailed
            glyph: Icons.cloudOff
            variant: "rounded"
            size: Theme.size.icon
            color: Theme.error
            Basic.ToolTip.visible: card.item.syncFailed && failedHover.hovered
            Basic.ToolTip.text: card.texts.invSyncFailed
            HoverHandler { id: failedHover }
        }
        ColumnLayout {
            visible: !card.item.syncFailed
            spacing: Theme.space.xxs
            QiroText {
                objectName: "priceText"
                Layout.alignment: Qt.AlignRight
                text: card.item.priceText
                textStyle: InventoryTheme.priceText
            }
            QiroText {
                objectName: "profitText"
                Layout.alignment: Qt.AlignRight
                text: card.item.profitText
                textStyle: InventoryTheme.profitText
                color: card.item.profitNegative ? Theme.error : Theme.success
            }
        }
    }
}
