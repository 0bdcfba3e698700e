import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Handsets

// "Individual devices": a product's in-stock handsets, one tile per variant
// with its count and price, each opening onto its units (condition, IMEI,
// price). Follows the unit writes of the device as they happen.
//
// API:
//   productId, storeId  the product and its store (the panel starts once
//                       the product id is set)
//   productName         the product's name, handed to the add-handsets
//                       sheet as the handsets' model
//   unitTapped(string unitId)  a unit row was tapped
//   addRequested()      "Add handsets" was pressed (the panel then opens
//                       its add-handsets sheet)
//   handsetsAdded(int count)  the sheet closed with "Done" after adding some
// Before its first load, and with no unit in stock and a category that does
// not track units, the panel takes no space. "Add handsets" shows for a
// category that tracks units to a member who may manage the store's stock
// (the state decides).
//
// A removed or sold unit leaves the tiles by itself: the state follows the
// device's unit writes.
Item {
    id: panel
    objectName: "productUnitsPanel"

    property string productId: ""
    property string storeId: ""
    property string productName: ""
    property var texts: AppTexts.current

    signal unitTapped(string unitId)
    signal addRequested()
    signal handsetsAdded(int count)

    visible: panelState.shown
    implicitHeight: panelState.shown ? body.implicitHeight : 0

    ProductUnitsState {
        id: panelState
        objectName: "productUnitsState"
        productId: panel.productId
        storeId: panel.storeId
        productName: panel.productName
        french: Texts.language === "fr"
        Component.onCompleted: start()
        onInputsChanged: start()
    }

    AddHandsetsSheet {
        id: addSheet
        productId: panel.productId
        storeId: panel.storeId
        model: panelState.sheetModel
        onDone: (count) => {
            panelState.sheetClosed(count)
            if (count > 0) panel.handsetsAdded(count)
        }
    }

    ColumnLayout {
        id: body
        width: panel.width
        spacing: Theme.space.smd

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space.sm
            QiroIcon {
                glyph: DeviceStyle.glyphs.qrCode
                size: Theme.size.icon
                color: DeviceStyle.handsets.accent
            }
            QiroText {
                Layout.fillWidth: true
                text: panel.texts.unitsPanelTitle
                textStyle: Theme.heading4
            }
            QiroText {
                objectName: "unitsTotal"
                text: panelState.countText
                textStyle: Theme.bodySmall
                color: Theme.grey
            }
        }

        QiroButton {
            objectName: "unitsPanelAddButton"
            Layout.fillWidth: true
            visible: panelState.canAdd
            label: panel.texts.unitsAddHandsets
            icon: DeviceStyle.glyphs.add
            isOutlined: true
            onPressed: {
                panel.addRequested()
                addSheet.open()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space.sm
            QiroText {
                objectName: "unitsPrice"
                text: panelState.priceText
                textStyle: Theme.currency(18, DeviceStyle.handsets.price)
            }
            Rectangle {
                objectName: "multipleConditions"
                visible: panelState.multipleConditions
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                // Its whole text when the row has room; cut only when it has
                // not. Measured apart: an eliding text's own implicit width
                // follows the width it was once cut to.
                implicitWidth: Math.ceil(conditionsMetrics.advanceWidth) + 2 * DeviceStyle.handsets.chipPaddingH
                radius: DeviceStyle.handsets.chipRadius
                color: Qt.rgba(DeviceStyle.handsets.conditionsChip.r, DeviceStyle.handsets.conditionsChip.g,
                               DeviceStyle.handsets.conditionsChip.b, DeviceStyle.handsets.tintOpacity)
                implicitHeight: conditionsText.implicitHeight + 2 * DeviceStyle.handsets.chipPaddingV
                TextMetrics {
                    id: conditionsMetrics
                    font: conditionsText.font
                    text: conditionsText.text
                }
                QiroText {
                    id: conditionsText
                    anchors.fill: parent
                    anchors.leftMargin: DeviceStyle.handsets.chipPaddingH
                    anchors.rightMargin: DeviceStyle.handsets.chipPaddingH
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: panel.texts.unitsMultipleConditions
                    textStyle: Theme.labelSmall
                    color: DeviceStyle.handsets.conditionsChip
                }
            }
            Item { Layout.fillWidth: true }
        }

        Repeater {
            objectName: "variantTiles"
            model: panelState.groups
            delegate: Item {
                id: tile
                required property int index
                required property string key
                required property string label
                required property string summary
                required property bool open
                required property var units

                objectName: "variantTile_" + label
                Layout.fillWidth: true
                implicitHeight: tileBox.height

                property real enter: 0
                opacity: enter
                NumberAnimation on enter {
                    from: 0; to: 1
                    duration: Motion.scaled(DeviceStyle.handsets.fadeMs)
                    easing.type: Easing.OutCubic
                }

                Rectangle {
                    id: tileBox
                    width: tile.width
                    height: tileColumn.implicitHeight
                    radius: DeviceStyle.handsets.tileRadius
                    color: Theme.card.color
                    border.width: Theme.card.borderWidth
                    border.color: Theme.card.border
                    clip: true
                    transform: Translate { y: (1 - tile.enter) * DeviceStyle.handsets.slide }
                    Behavior on height {
                        NumberAnimation { duration: Motion.scaled(DeviceStyle.handsets.expandMs); easing.type: Easing.OutCubic }
                    }

                    ColumnLayout {
                        id: tileColumn
                        width: parent.width
                        spacing: 0

                        QiroPressable {
                            objectName: "tileHeader_" + tile.label
                            Layout.fillWidth: true
                            implicitHeight: header.implicitHeight + 2 * DeviceStyle.handsets.tilePadding
                            onTapped: panelState.toggle(tile.key)
                            RowLayout {
                                id: header
                                anchors.fill: parent
                                anchors.margins: DeviceStyle.handsets.tilePadding
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: Theme.space.xxs
                                    QiroText {
                                        Layout.fillWidth: true
                                        elide: Text.ElideRight
                                        text: tile.label
                                        textStyle: Theme.label
                                    }
                                    QiroText {
                                        objectName: "tileSummary"
                                        text: tile.summary
                                        textStyle: Theme.bodySmall
                                        color: Theme.grey
                                    }
                                }
                                QiroIcon {
                                    glyph: DeviceStyle.glyphs.expand
                                    size: Theme.size.icon
                                    color: Theme.grey
                                    rotation: tile.open ? 180 : 0
                                    Behavior on rotation {
                                        NumberAnimation { duration: Motion.scaled(DeviceStyle.handsets.chevronMs) }
                                    }
                                }
                            }
                        }

                        Repeater {
                            model: tile.open ? tile.units : []
                            delegate: ColumnLayout {
                                id: unitRow
                                required property var modelData
                                Layout.fillWidth: true
                                spacing: 0
                                Rectangle {
                                    Layout.fillWidth: true
                                    implicitHeight: DeviceStyle.handsets.divider
                                    color: Theme.line
                                }
                                QiroPressable {
                                    objectName: "unitRow_" + unitRow.modelData.unitId
                                    Layout.fillWidth: true
                                    haptic: true
                                    implicitHeight: rowContent.implicitHeight + 2 * DeviceStyle.handsets.rowPadding
                                    onTapped: panel.unitTapped(unitRow.modelData.unitId)
                                    RowLayout {
                                        id: rowContent
                                        anchors.fill: parent
                                        anchors.leftMargin: DeviceStyle.handsets.tilePadding
                                        anchors.rightMargin: DeviceStyle.handsets.tilePadding
                                        spacing: Theme.space.sm
                                        Rectangle {
                                            Layout.alignment: Qt.AlignTop
                                            Layout.topMargin: Theme.space.xsm
                                            implicitWidth: DeviceStyle.handsets.dot
                                            implicitHeight: DeviceStyle.handsets.dot
                                            radius: width / 2
                                            color: DeviceStyle.handsets.severityColor(unitRow.modelData.severity)
                                        }
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: Theme.space.xxs
                                            QiroText {
                                                Layout.fillWidth: true
                                                wrapMode: Text.WordWrap
                                                text: unitRow.modelData.condition
                                                textStyle: Theme.bodyMedium
                                                color: DeviceStyle.handsets.severityColor(unitRow.modelData.severity)
                                            }
                                            QiroText {
                                                visible: unitRow.modelData.imei !== ""
                                                text: unitRow.modelData.imei
                                                textStyle: Theme.restyle(Theme.caption, { letterSpacing: DeviceStyle.handsets.imeiLetterSpacing })
                                                color: Theme.grey
                                            }
                                        }
                                        QiroText {
                                            text: unitRow.modelData.priceText
                                            textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
