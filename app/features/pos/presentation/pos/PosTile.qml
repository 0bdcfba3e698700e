import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One tile of the catalogue: picture, cart pill or add icon, name (and the
// variant group's label), price, stock line and the quantity held for
// invoices. Tap adds; long press or right click asks for the detail.
QiroPressable {
    id: tile
    required property var tile
    required property var texts
    signal pillTapped()
    signal detailAsked()

    longPressEnabled: true
    secondaryTapEnabled: true
    onLongPressed: { Haptics.medium(); detailAsked() }
    onSecondaryTapped: detailAsked()

    Rectangle {
        anchors.fill: parent
        radius: Theme.pos.tileRadius
        color: Theme.card.color
        border.width: tile.tile.inCart ? Theme.pos.tileBorderInCart : Theme.pos.tileBorder
        border.color: tile.tile.inCart ? Theme.accent : Theme.line
        Behavior on border.width { NumberAnimation { duration: Motion.scaled(Theme.pos.borderMs) } }
        Behavior on border.color { ColorAnimation { duration: Motion.scaled(Theme.pos.borderMs) } }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Theme.pos.tilePadding
            spacing: Theme.space.xs

            RowLayout {
                Layout.fillWidth: true
                Rectangle {
                    implicitWidth: Theme.pos.picture
                    implicitHeight: Theme.pos.picture
                    radius: Theme.pos.pictureRadius
                    color: Theme.pos.pictureFill
                    clip: true
                    QiroIcon {
                        anchors.centerIn: parent
                        visible: photo.status !== Image.Ready
                        glyph: String.fromCodePoint(0xF1CC)
                        size: Theme.size.smallIcon
                        color: Theme.accent
                    }
                    Image {
                        id: photo
                        anchors.fill: parent
                        source: tile.tile.imageUrl
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        cache: true
                    }
                }
                Item { Layout.fillWidth: true }
                Rectangle {
                    objectName: "posTilePill"
                    visible: tile.tile.inCart
                    implicitHeight: Theme.pos.pillHeight
                    implicitWidth: pillRow.implicitWidth + 2 * Theme.pos.pillPaddingH
                    radius: height / 2
                    color: Theme.pos.pillFill
                    border.color: Theme.accent
                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: Theme.space.xxs
                        QiroText {
                            text: tile.tile.pillQuantity
                            textStyle: Theme.restyle(Theme.labelSmall, { color: Theme.accent })
                        }
                        QiroIcon { glyph: String.fromCodePoint(0xE3C9); size: Theme.size.tinyIcon - Theme.space.xs; color: Theme.accent }
                    }
                    TapHandler {
                        enabled: !tile.tile.variant
                        onTapped: { Haptics.selection(); tile.pillTapped() }
                    }
                }
                QiroIcon {
                    visible: !tile.tile.inCart
                    glyph: String.fromCodePoint(0xE147)
                    size: Theme.size.icon
                    color: Theme.lightGrey
                }
            }
            QiroText {
                objectName: "posTileName"
                Layout.fillWidth: true
                text: tile.tile.name
                textStyle: Theme.style(Theme.fontBody, Theme.pos.nameSize, Font.DemiBold, 1.3)
                wrapMode: Text.WordWrap
                maximumLineCount: tile.tile.variant ? 2 : 4
                elide: Text.ElideRight
            }
            QiroText {
                objectName: "posTileGroup"
                visible: tile.tile.variant
                Layout.fillWidth: true
                text: tile.tile.groupLabel
                textStyle: Theme.style(Theme.fontBody, Theme.pos.groupSize, Font.DemiBold, 1.3, undefined, Theme.accent)
                elide: Text.ElideRight
            }
            Item { Layout.fillHeight: true }
            QiroText {
                objectName: "posTilePrice"
                text: tile.tile.price
                textStyle: Theme.style(Theme.fontBody, Theme.pos.priceSize, Font.Bold, 1.3, undefined, Theme.accent)
            }
            QiroText {
                objectName: "posTileStock"
                text: tile.tile.stock
                textStyle: Theme.style(Theme.fontBody, Theme.pos.stockSize, Font.Medium, 1.3, undefined,
                                       tile.tile.stockLow ? Theme.pos.lowStock : Theme.grey)
            }
            QiroText {
                objectName: "posTileHeld"
                visible: tile.tile.held !== ""
                Layout.fillWidth: true
                text: tile.tile.held
                elide: Text.ElideRight
                textStyle: Theme.style(Theme.fontBody, Theme.pos.heldSize, Font.Normal, 1.3, undefined, Theme.pos.held)
            }
        }
    }
}
