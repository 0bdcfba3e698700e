import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The current store's settings: the store card with its address field, the
// business type, "Switch active store" and "Add another store", the tax line
// and the receipt phone of this device, and the invite code. Without a store
// to show, the empty state.
Rectangle {
    id: screen
    objectName: "storeSettingsScreen"
    property var texts: AppTexts.current
    color: Theme.scaffold

    StoreSettingsState {
        id: store
        objectName: "storeSettingsState"
        onMessage: (text, background) => SnackBar.show(screen, text, background)
        // Another store is shown: its address, nothing typed for the one before.
        onAddressSeeded: addressField.text = store.addressSeed
    }

    SettingsPageBar { id: bar; title: screen.texts.storeSetTitle }

    QiroEmptyState {
        objectName: "storeSettingsEmpty"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !store.hasStore
        icon: StoreSettingsIcons.store
        title: screen.texts.storeSetNoStoreTitle
        message: screen.texts.storeSetNoStoreMessage
    }

    // A grey label on the left and a one-line value on the right.
    component CardRow: Item {
        id: cardRow
        required property string label
        required property string value
        width: parent ? parent.width : implicitWidth
        implicitHeight: Math.max(rowLabel.implicitHeight, rowValue.implicitHeight)
        QiroText {
            id: rowLabel
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: cardRow.label
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
        QiroText {
            id: rowValue
            anchors.left: rowLabel.right
            anchors.leftMargin: Theme.space.md
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            text: cardRow.value
            textStyle: Theme.label
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }

    // A tappable tile: icon, title over a subtitle, and a trailing item.
    component Tile: QiroPressable {
        id: tile
        required property string icon
        property color iconColor: Theme.grey
        required property string title
        required property string subtitle
        default property alias trailing: trailer.data
        width: parent ? parent.width : implicitWidth
        height: tileBox.height
        haptic: true
        Rectangle {
            id: tileBox
            width: tile.width
            height: Math.max(tileTexts.implicitHeight, trailer.childrenRect.height) + 2 * StoreSettingsTheme.cardPadding
            radius: Theme.settings.rowRadius
            color: Theme.settings.rowFill
            border.width: Theme.settings.rowBorder
            border.color: Theme.settings.rowBorderColor
            QiroIcon {
                id: tileIcon
                x: StoreSettingsTheme.cardPadding
                anchors.verticalCenter: parent.verticalCenter
                glyph: tile.icon
                size: StoreSettingsTheme.tileIcon
                color: tile.iconColor
            }
            Column {
                id: tileTexts
                anchors.left: tileIcon.right
                anchors.leftMargin: Theme.space.row
                anchors.right: trailer.left
                anchors.rightMargin: Theme.space.sm
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space.xxs
                QiroText {
                    width: parent.width
                    text: tile.title
                    textStyle: Theme.label
                    wrapMode: Text.WordWrap
                }
                QiroText {
                    objectName: tile.objectName + "Subtitle"
                    width: parent.width
                    text: tile.subtitle
                    textStyle: Theme.bodySmall
                    color: Theme.grey
                    wrapMode: Text.WordWrap
                }
            }
            Item {
                id: trailer
                anchors.right: parent.right
                anchors.rightMargin: StoreSettingsTheme.cardPadding
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: childrenRect.height
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "storeSettingsScroller"
        visible: store.hasStore
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        Column {
            id: column
            width: Math.min(scroller.width - 2 * StoreSettingsTheme.columnSide, StoreSettingsTheme.columnMaxWidth)
            x: (scroller.width - width) / 2
            topPadding: StoreSettingsTheme.columnTop
            bottomPadding: StoreSettingsTheme.columnBottom
            spacing: StoreSettingsTheme.blockGap

            // ---- the store card ----
            Rectangle {
                objectName: "storeCard"
                width: column.width
                height: cardColumn.implicitHeight + 2 * StoreSettingsTheme.cardPadding
                radius: StoreSettingsTheme.cardRadius
                color: Theme.card.color
                border.width: Theme.card.borderWidth
                border.color: Theme.card.border

                Column {
                    id: cardColumn
                    x: StoreSettingsTheme.cardPadding
                    y: StoreSettingsTheme.cardPadding
                    width: parent.width - 2 * StoreSettingsTheme.cardPadding
                    spacing: StoreSettingsTheme.rowGap

                    QiroText {
                        objectName: "storeCardName"
                        width: parent.width
                        text: store.storeName
                        textStyle: Theme.heading4
                        wrapMode: Text.WordWrap
                    }
                    CardRow {
                        objectName: "storeCardCategory"
                        label: screen.texts.storeSetCategory
                        value: store.categoryText
                    }
                    CardRow {
                        objectName: "storeCardCity"
                        label: screen.texts.storeSetCity
                        value: store.cityText
                    }
                    QiroText {
                        text: screen.texts.storeSetAddress
                        textStyle: Theme.bodyMedium
                        color: Theme.grey
                    }
                    QiroTextField {
                        id: addressField
                        objectName: "addressField"
                        width: parent.width
                        hint: screen.texts.storeSetAddressHint
                        maxLines: 2
                        capitalization: QiroTextField.Sentences
                        Component.onCompleted: text = store.addressSeed
                        suffix: Item {
                            width: Theme.size.panelIcon
                            height: Theme.size.panelIcon
                            QiroPressable {
                                objectName: "addressSave"
                                anchors.fill: parent
                                visible: !store.addressSaving
                                tapEnabled: store.canEdit
                                haptic: true
                                onTapped: store.saveAddress(addressField.text)
                                QiroIcon {
                                    anchors.centerIn: parent
                                    glyph: StoreSettingsIcons.check
                                    size: Theme.size.icon
                                    color: store.canEdit ? Theme.accent : Theme.lightGrey
                                }
                            }
                            Basic.BusyIndicator {
                                objectName: "addressSaving"
                                anchors.centerIn: parent
                                width: StoreSettingsTheme.smallRing
                                height: StoreSettingsTheme.smallRing
                                visible: store.addressSaving
                                running: visible
                            }
                        }
                    }
                    CardRow {
                        objectName: "storeCardAccess"
                        label: screen.texts.storeSetAccess
                        value: store.accessText
                    }
                }
            }

            // ---- business type ----
            Tile {
                objectName: "businessTypeTile"
                icon: StoreSettingsIcons.storefront
                title: screen.texts.storeSetBusinessType
                subtitle: store.businessTypeLabel
                tapEnabled: !store.businessTypeSaving && store.canEdit
                onTapped: {
                    const sheet = businessSheet.createObject(screen, { state: store })
                    sheet.open()
                }
                Item {
                    width: StoreSettingsTheme.tileIcon
                    height: StoreSettingsTheme.tileIcon
                    QiroIcon {
                        anchors.centerIn: parent
                        visible: !store.businessTypeSaving
                        glyph: StoreSettingsIcons.chevronRight
                        size: StoreSettingsTheme.tileIcon
                        color: Theme.grey
                    }
                    Basic.BusyIndicator {
                        objectName: "businessTypeSaving"
                        anchors.centerIn: parent
                        width: StoreSettingsTheme.smallRing
                        height: StoreSettingsTheme.smallRing
                        visible: store.businessTypeSaving
                        running: visible
                    }
                }
            }

            // ---- store shortcuts ----
            QiroButton {
                objectName: "switchStoreButton"
                width: column.width
                label: screen.texts.storeSetSwitch
                icon: StoreSettingsIcons.swap
                isOutlined: true
                color: Theme.outlinedButton.foreground
                onPressed: store.openStorePicker()
            }
            QiroButton {
                objectName: "addStoreButton"
                width: column.width
                label: screen.texts.storeSetAddStore
                icon: StoreSettingsIcons.addStore
                isOutlined: true
                color: Theme.outlinedButton.foreground
                onPressed: store.addStore()
            }

            // ---- tax line ----
            Tile {
                objectName: "taxTile"
                icon: StoreSettingsIcons.percent
                iconColor: store.taxConfigured ? Theme.accent : Theme.grey
                title: screen.texts.storeSetTaxTitle
                subtitle: store.taxSubtitle
                onTapped: {
                    const opening = store.openTaxEditor()
                    const dialog = taxDialog.createObject(screen, {
                        state: store, configured: opening.configured
                    })
                    dialog.start(opening.label, opening.rate)
                }
                QiroIcon {
                    glyph: StoreSettingsIcons.chevronRight
                    size: StoreSettingsTheme.tileIcon
                    color: Theme.grey
                }
            }

            // ---- receipt phone ----
            Tile {
                objectName: "receiptPhoneTile"
                icon: StoreSettingsIcons.phone
                iconColor: store.showReceiptPhone ? Theme.accent : Theme.grey
                title: screen.texts.storeSetPhoneTitle
                subtitle: screen.texts.storeSetPhoneSubtitle
                tapEnabled: false
                Basic.Switch {
                    objectName: "receiptPhoneSwitch"
                    checked: store.showReceiptPhone
                    palette.highlight: Theme.accent
                    palette.dark: Theme.accent
                    onToggled: store.setShowReceiptPhone(checked)
                }
            }

            // ---- invite code ----
            Rectangle {
                objectName: "inviteCodeBox"
                visible: store.inviteCode !== ""
                width: column.width
                height: inviteColumn.implicitHeight + 2 * StoreSettingsTheme.cardPadding
                radius: Theme.radius.box
                color: Theme.raised
                Column {
                    id: inviteColumn
                    x: StoreSettingsTheme.cardPadding
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 2 * StoreSettingsTheme.cardPadding - copyButton.width
                    spacing: Theme.space.xs
                    QiroText {
                        text: screen.texts.storeSetInviteCode
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                    }
                    QiroText {
                        objectName: "inviteCode"
                        text: store.inviteCode
                        textStyle: Theme.style(Theme.fontMono, StoreSettingsTheme.inviteCodeSize, Font.DemiBold, 1.3)
                    }
                }
                QiroPressable {
                    id: copyButton
                    objectName: "copyInviteButton"
                    anchors.right: parent.right
                    anchors.rightMargin: StoreSettingsTheme.cardPadding
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.size.panelIcon
                    height: Theme.size.panelIcon
                    haptic: true
                    onTapped: store.copyInviteCode()
                    QiroIcon {
                        anchors.centerIn: parent
                        glyph: StoreSettingsIcons.copy
                        size: Theme.size.icon
                        color: Theme.accent
                    }
                }
            }
        }
    }

    Component { id: businessSheet; BusinessTypeSheet {} }
    Component { id: taxDialog; TaxEditorDialog {} }
}
