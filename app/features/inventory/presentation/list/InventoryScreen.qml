import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Inventory

// The store's product list (route /inventory): app bar with import, refresh,
// the device menu and the store-wide screens; search; the header count with
// its low and out badges; five tabs of product cards; the voice and "Add
// Product" buttons. Every rule is the state's; this only shows it.
Rectangle {
    id: screen
    objectName: "inventoryScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    readonly property alias inventoryState: inv

    InventoryListState {
        id: inv
        objectName: "inventoryState"
    }

    function openMoreMenu() {
        moreMenu.active = true
        moreMenu.item.open()
    }
    function openDeviceMenu() {
        deviceMenu.active = true
        deviceMenu.item.open()
    }

    readonly property var tabLabels: [texts.invTabAll, texts.invTabLow, texts.invTabOut,
                                      texts.invTabIn, texts.invTabDeleted]
    readonly property var moreEntries: [
        { value: "market", label: texts.invMarketPrices, route: "/market-prices" },
        { value: "worth", label: texts.invStoreWorth, route: "/inventory/valuation" },
        { value: "categories", label: texts.invCategories, route: "/categories" }
    ]

    // ---- app bar ----
    Rectangle {
        id: appBar
        objectName: "inventoryAppBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: InventoryTheme.appBarHeight
        color: Theme.appBar.background

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.space.sm
            anchors.rightMargin: Theme.space.sm
            spacing: Theme.space.xs

            QiroBackButton {
                objectName: "inventoryBack"
                visible: Router.canPopPage()
                canGoBack: visible
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "inventoryTitle"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.space.sm
                text: screen.texts.invTitle
                textStyle: Theme.appBar.title
                elide: Text.ElideRight
            }
            InventoryBarButton {
                objectName: "importButton"
                glyph: String.fromCodePoint(0xE9FC)   // upload_file
                tip: screen.texts.invImportTip
                onClicked: inv.openImport()
            }
            InventoryBarButton {
                objectName: "refreshButton"
                glyph: String.fromCodePoint(0xE5D5)   // refresh
                tip: screen.texts.invRefreshTip
                enabled: inv.storeId !== ""
                onClicked: inv.refresh()
            }
            InventoryBarButton {
                id: deviceButton
                objectName: "deviceMenuButton"
                visible: inv.showDeviceMenu
                glyph: String.fromCodePoint(0xE32C)   // smartphone
                tip: screen.texts.invDeviceTip
                menuShown: deviceMenu.item !== null && deviceMenu.item.visible
                onClicked: screen.openDeviceMenu()
            }
            InventoryBarButton {
                id: moreButton
                objectName: "moreMenuButton"
                glyph: String.fromCodePoint(0xE5D4)   // more_vert
                tip: screen.texts.invMoreTip
                menuShown: moreMenu.item !== null && moreMenu.item.visible
                onClicked: screen.openMoreMenu()
            }
        }
    }

    // The menus are built when first opened.
    Loader {
        id: deviceMenu
        active: false
        sourceComponent: InventoryMenu {
            objectName: "deviceMenu"
            parent: deviceButton
            y: deviceButton.height
            x: deviceButton.width - width
            entries: inv.deviceEntries
            onPicked: entry => Router.pushTo(entry.route)
        }
    }
    Loader {
        id: moreMenu
        active: false
        sourceComponent: InventoryMenu {
            objectName: "moreMenu"
            parent: moreButton
            y: moreButton.height
            x: moreButton.width - width
            entries: screen.moreEntries
            onPicked: entry => Router.pushTo(entry.route)
        }
    }

    // ---- body ----
    ColumnLayout {
        id: body
        anchors { top: appBar.bottom; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: Math.min(parent.width, InventoryTheme.maxWidth)
        spacing: 0

        QiroTextField {
            id: search
            objectName: "inventorySearch"
            Layout.fillWidth: true
            Layout.margins: InventoryTheme.sideMargin
            hint: screen.texts.invSearchHint
            onTextEdited: t => inv.search = t
            suffix: InventoryBarButton {
                glyph: String.fromCodePoint(0xE8B6)   // search
                enabled: false
            }
        }

        ProductListShimmer {
            objectName: "inventorySkeleton"
            visible: inv.waiting || content.status !== Loader.Ready
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        // What shows once the store's first cards are made: the empty state,
        // or the header, the tabs and the list. None of it shows while the
        // page opens, so it is built between the frames after the first one
        // (the skeleton stays until it is there).
        Loader {
            id: content
            visible: !inv.waiting && status === Loader.Ready
            Layout.fillWidth: true
            Layout.fillHeight: true
            asynchronous: true
            sourceComponent: ColumnLayout {
                spacing: 0

                QiroEmptyState {
                    objectName: "inventoryEmpty"
                    visible: !inv.waiting && !inv.hasProducts
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    title: screen.texts.invEmptyTitle
                    message: screen.texts.invEmptyMessage
                    actionLabel: screen.texts.invAddProduct
                    action: function() { Router.pushTo("/add-product") }
                }

                // Header line: the count and the badges, over every row of the store.
                RowLayout {
                    objectName: "inventoryHeader"
                    visible: !inv.waiting && inv.hasProducts
                    Layout.fillWidth: true
                    Layout.leftMargin: InventoryTheme.sideMargin
                    Layout.rightMargin: InventoryTheme.sideMargin
                    spacing: Theme.space.sm
                    QiroText {
                        objectName: "productCount"
                        text: inv.countText
                        textStyle: Theme.label
                        color: Theme.grey
                    }
                    InventoryBadge { objectName: "lowBadge"; visible: inv.lowBadge !== ""; label: inv.lowBadge; tint: Theme.warning }
                    InventoryBadge { objectName: "outBadge"; visible: inv.outBadge !== ""; label: inv.outBadge; tint: Theme.error }
                    Item { Layout.fillWidth: true }
                }

                // The tab bar, scrollable on narrow windows.
                Flickable {
                    objectName: "inventoryTabs"
                    visible: !inv.waiting && inv.hasProducts
                    Layout.fillWidth: true
                    implicitHeight: InventoryTheme.tabHeight
                    contentWidth: tabRow.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Row {
                        id: tabRow
                        x: InventoryTheme.sideMargin - InventoryTheme.tabPaddingH
                        Repeater {
                            model: screen.tabLabels
                            delegate: QiroPressable {
                                id: tabButton
                                required property var modelData
                                required property int index
                                readonly property bool selected: inv.tab === index
                                objectName: "inventoryTab_" + index
                                implicitWidth: tabText.implicitWidth + 2 * InventoryTheme.tabPaddingH
                                implicitHeight: InventoryTheme.tabHeight
                                onTapped: inv.tab = index
                                QiroText {
                                    id: tabText
                                    anchors.centerIn: parent
                                    text: tabButton.modelData
                                    textStyle: tabButton.selected ? Theme.restyle(Theme.label, { weight: Font.Bold }) : Theme.label
                                    color: tabButton.selected ? Theme.accent : Theme.grey
                                }
                                Rectangle {
                                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                                    height: InventoryTheme.tabIndicator
                                    visible: tabButton.selected
                                    color: Theme.accent
                                }
                            }
                        }
                    }
                }

                Item {
                    visible: !inv.waiting && inv.hasProducts
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    ListView {
                        id: list
                        objectName: "inventoryList"
                        anchors.fill: parent
                        anchors.topMargin: Theme.space.sm
                        clip: true
                        spacing: InventoryTheme.cardGap
                        model: inv.tabModels[inv.tab]
                        footer: Item { width: Theme.size.hairline; height: InventoryTheme.bottomRoom }
                        delegate: InventoryProductCard {
                            required property var model
                            x: InventoryTheme.sideMargin
                            width: ListView.view.width - 2 * InventoryTheme.sideMargin
                            item: model
                            texts: screen.texts
                            onOpened: inv.openProduct(model.productId)
                        }
                    }
                    QiroText {
                        objectName: "noMatch"
                        anchors.centerIn: parent
                        visible: inv.tabSizes[inv.tab] === 0
                        text: screen.texts.invNoMatch
                        textStyle: Theme.bodyMedium
                        color: Theme.grey
                    }
                }
            }
        }
    }

    // ---- floating buttons ----
    Row {
        anchors { right: parent.right; bottom: parent.bottom; margins: InventoryTheme.fabMargin }
        spacing: InventoryTheme.fabGap

        QiroPressable {
            objectName: "voiceButton"
            width: InventoryTheme.fabSize
            height: InventoryTheme.fabSize
            onTapped: { Haptics.medium(); Router.pushTo("/voice-intake") }
            Rectangle { anchors.fill: parent; radius: InventoryTheme.fabRadius; color: InventoryTheme.voiceButton }
            QiroIcon {
                anchors.centerIn: parent
                glyph: String.fromCodePoint(0xE029)   // mic
                size: Theme.size.icon
                color: Theme.white
            }
            Basic.ToolTip.visible: voiceHover.hovered
            Basic.ToolTip.text: screen.texts.invVoiceTip
            HoverHandler { id: voiceHover }
        }
        QiroPressable {
            objectName: "addProductButton"
            width: addRow.implicitWidth + 2 * Theme.space.md
            height: InventoryTheme.fabSize
            onTapped: { Haptics.medium(); Router.pushTo("/add-product") }
            Rectangle { anchors.fill: parent; radius: InventoryTheme.fabRadius; color: Theme.accent }
            Row {
                id: addRow
                anchors.centerIn: parent
                spacing: Theme.space.sm
                QiroIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: Icons.add
                    size: Theme.size.icon
                    color: Theme.white
                }
                QiroText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: screen.texts.invAddProduct
                    textStyle: Theme.button
                }
            }
        }
    }
}
