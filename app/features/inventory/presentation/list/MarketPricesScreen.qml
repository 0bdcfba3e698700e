import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Inventory

// "Market Prices" (route /market-prices): the references shops share, with
// a filter by product or category and a pull to refresh. A failed load keeps
// the list and shows a red message.
Rectangle {
    id: screen
    objectName: "marketPricesScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    readonly property alias marketState: market

    MarketPricesState {
        id: market
        objectName: "marketPricesState"
        onFailed: message => SnackBar.show(screen, message, Theme.error)
    }

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * InventoryTheme.sideMargin, InventoryTheme.maxWidth)
        spacing: Theme.space.smd

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "marketTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: screen.texts.marketTitle
                textStyle: Theme.appBar.title
            }
        }

        QiroTextField {
            objectName: "marketSearch"
            Layout.fillWidth: true
            hint: screen.texts.marketSearchHint
            onTextEdited: t => market.search = t
            suffix: InventoryBarButton { glyph: String.fromCodePoint(0xE8B6); enabled: false }   // search
        }

        QiroLoading {
            objectName: "marketLoading"
            visible: market.loading
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.space.xxl
            size: Theme.size.loader
        }
        Item { visible: market.loading; Layout.fillHeight: true }

        QiroEmptyState {
            objectName: "marketEmpty"
            visible: !market.loading && market.items.length === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            icon: String.fromCodePoint(0xE26B)   // bar_chart
            title: screen.texts.marketEmptyTitle
            message: screen.texts.marketEmptyMessage
        }

        ListView {
            id: list
            objectName: "marketList"
            visible: !market.loading && market.items.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: InventoryTheme.cardGap
            model: market.items
            // Pull to refresh: a pull past the top reloads.
            onDragEnded: if (contentY < -Theme.space.xxxl) market.refresh()
            footer: Item { width: Theme.size.hairline; height: Theme.space.md }

            delegate: QiroCard {
                required property var modelData
                required property int index
                objectName: "marketCard_" + index
                width: ListView.view.width
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.space.xs
                    QiroText {
                        Layout.fillWidth: true
                        text: modelData.name
                        textStyle: Theme.label
                        elide: Text.ElideRight
                    }
                    QiroText {
                        text: modelData.category
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.space.xs
                        spacing: InventoryTheme.metricGap
                        MarketMetric { label: screen.texts.marketAverage; value: modelData.average; tint: Theme.accent }
                        MarketMetric { label: screen.texts.marketMin; value: modelData.min; tint: Theme.success }
                        MarketMetric { label: screen.texts.marketMax; value: modelData.max; tint: Theme.warning }
                    }
                    QiroText {
                        objectName: "records"
                        text: modelData.records
                        textStyle: Theme.caption
                        color: Theme.grey
                    }
                }
            }
        }
    }
}
