import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Inventory

// "Store Worth" (route /inventory/valuation): the hero card of revenue,
// capital and profit, the three stock tiles, the top products by value and
// the latest restocks; an error panel with Retry in place of all of it.
Rectangle {
    id: screen
    objectName: "storeValuationScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    readonly property alias valuationState: worth

    StoreValuationState {
        id: worth
        objectName: "storeValuationState"
    }

    // ---- app bar ----
    RowLayout {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.leftMargin: Theme.space.sm
        anchors.rightMargin: Theme.space.sm
        height: InventoryTheme.appBarHeight
        spacing: Theme.space.xs
        QiroBackButton {
            objectName: "backButton"
            canGoBack: Router.depth > 1
            onPressed: Router.popPage()
        }
        QiroText {
            objectName: "worthTitle"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space.sm
            text: screen.texts.worthTitle
            textStyle: Theme.appBar.title
            elide: Text.ElideRight
        }
        InventoryBarButton {
            objectName: "worthRefresh"
            glyph: String.fromCodePoint(0xE5D5)   // refresh
            onClicked: worth.reload()
        }
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }

        QiroLoading {
            objectName: "worthLoading"
            anchors.centerIn: parent
            visible: worth.loading
            size: Theme.size.loader
        }

        ColumnLayout {
            objectName: "worthError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * InventoryTheme.sideMargin, Theme.size.content)
            visible: !worth.loading && worth.errorKind !== ""
            spacing: Theme.space.md
            QiroIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: String.fromCodePoint(0xE648)   // wifi_off
                size: Theme.size.heroIcon
                color: Theme.grey
            }
            QiroText {
                objectName: "worthErrorText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: worth.errorKind === "noStore" ? screen.texts.worthNoStore
                      : worth.errorKind === "offline" ? screen.texts.worthOffline : screen.texts.worthFailed
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            QiroButton {
                objectName: "worthRetry"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: false
                Layout.preferredWidth: InventoryTheme.retryWidth
                label: screen.texts.worthRetry
                onPressed: worth.reload()
            }
        }

        Flickable {
            id: content
            objectName: "worthContent"
            anchors.fill: parent
            visible: worth.loaded
            contentHeight: column.implicitHeight + 2 * Theme.space.md
            clip: true
            // Pull to refresh: a pull past the top reloads.
            onDragEnded: if (contentY < -Theme.space.xxxl) worth.reload()

            ColumnLayout {
                id: column
                x: (content.width - width) / 2
                y: Theme.space.md
                width: Math.min(content.width - 2 * InventoryTheme.sideMargin, InventoryTheme.maxWidth)
                spacing: Theme.space.md

                // Hero card
                Rectangle {
                    objectName: "worthHero"
                    Layout.fillWidth: true
                    implicitHeight: hero.implicitHeight + 2 * InventoryTheme.heroPadding
                    radius: InventoryTheme.heroRadius
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: InventoryTheme.heroStart }
                        GradientStop { position: 1; color: InventoryTheme.heroEnd }
                    }
                    ColumnLayout {
                        id: hero
                        anchors.fill: parent
                        anchors.margins: InventoryTheme.heroPadding
                        spacing: Theme.space.sm
                        QiroText { text: screen.texts.worthRevenue; textStyle: Theme.label; color: Theme.softOnDark }
                        QiroText { objectName: "worthRevenue"; text: worth.revenueText; textStyle: InventoryTheme.heroAmount }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.md
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.space.xxs
                                QiroText { text: screen.texts.worthCapital; textStyle: Theme.caption; color: Theme.softOnDark }
                                QiroText { objectName: "worthCapital"; text: worth.capitalText; textStyle: InventoryTheme.heroSmall }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.space.xxs
                                QiroText { text: screen.texts.worthProfit; textStyle: Theme.caption; color: Theme.softOnDark }
                                QiroText { objectName: "worthProfit"; text: worth.profitText; textStyle: InventoryTheme.heroSmall }
                            }
                        }
                    }
                }

                // Stock tiles
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.space.sm
                    WorthTile { objectName: "inStockTile"; number: worth.inStockText; caption: screen.texts.worthInStock; tint: Theme.success }
                    WorthTile { objectName: "lowStockTile"; number: worth.lowStockText; caption: screen.texts.worthLowStock; tint: Theme.warning }
                    WorthTile { objectName: "outStockTile"; number: worth.outOfStockText; caption: screen.texts.worthOutOfStock; tint: Theme.error }
                }

                QiroText {
                    visible: worth.topProducts.length > 0
                    text: screen.texts.worthTopProducts
                    textStyle: Theme.heading4
                }
                Repeater {
                    model: worth.topProducts
                    delegate: QiroCard {
                        required property var modelData
                        Layout.fillWidth: true
                        RowLayout {
                            width: parent.width
                            spacing: Theme.space.smd
                            Rectangle {
                                implicitWidth: InventoryTheme.badge
                                implicitHeight: InventoryTheme.badge
                                radius: InventoryTheme.badgeCornerRadius
                                color: Theme.alpha(Theme.accent, InventoryTheme.tileFillAlpha)
                                QiroText { anchors.centerIn: parent; text: modelData.initial; textStyle: Theme.heading4; color: Theme.accent }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.space.xxs
                                QiroText { Layout.fillWidth: true; text: modelData.name; textStyle: Theme.label; elide: Text.ElideRight }
                                QiroText { Layout.fillWidth: true; text: modelData.line; textStyle: Theme.bodySmall; color: Theme.grey; elide: Text.ElideRight }
                                QiroText { visible: modelData.category !== ""; text: modelData.category; textStyle: Theme.caption; color: Theme.grey }
                            }
                            QiroText { text: modelData.value; textStyle: InventoryTheme.metricValue; color: Theme.success }
                        }
                    }
                }

                QiroText {
                    visible: worth.restocks.length > 0
                    text: screen.texts.worthRecentRestocks
                    textStyle: Theme.heading4
                }
                Repeater {
                    model: worth.restocks
                    delegate: QiroCard {
                        required property var modelData
                        Layout.fillWidth: true
                        RowLayout {
                            width: parent.width
                            spacing: Theme.space.smd
                            QiroIcon { glyph: String.fromCodePoint(0xE146); size: Theme.size.icon; color: Theme.success }   // add_box
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.space.xxs
                                QiroText { Layout.fillWidth: true; text: modelData.name; textStyle: Theme.label; elide: Text.ElideRight }
                                QiroText {
                                    Layout.fillWidth: true
                                    visible: modelData.note !== ""
                                    text: modelData.note
                                    textStyle: Theme.bodySmall
                                    color: Theme.grey
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                            ColumnLayout {
                                spacing: Theme.space.xxs
                                QiroText { Layout.alignment: Qt.AlignRight; text: modelData.quantity; textStyle: Theme.label; color: Theme.success }
                                QiroText { Layout.alignment: Qt.AlignRight; visible: modelData.date !== ""; text: modelData.date; textStyle: Theme.caption; color: Theme.grey }
                            }
                        }
                    }
                }
            }
        }
    }
}
