import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Inventory

// The server's stock changes of one product (route
// /inventory/:productId/history): one card per change, in the server's
// order; a pull past the top loads them again.
Rectangle {
    id: screen
    objectName: "stockHistoryScreen"
    color: Theme.scaffold

    property string productId: ""
    property var productName: null
    property var texts: AppTexts.current
    property alias historyState: history
    readonly property string shownName: productName ? String(productName).trim() : ""

    StockHistoryState {
        id: history
        objectName: "stockHistoryState"
        productId: screen.productId
        productName: screen.shownName
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : undefined)
    }

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * ProductDetailTheme.pageSide, ProductDetailTheme.maxWidth)
        spacing: Theme.space.smd

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton { objectName: "backButton"; canGoBack: Router.depth > 1; onPressed: Router.popPage() }
            QiroText { Layout.fillWidth: true; elide: Text.ElideRight; text: screen.texts.shTitle; textStyle: Theme.appBar.title }
        }
        QiroText {
            objectName: "historyProductName"
            visible: screen.shownName !== ""
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: screen.shownName
            textStyle: Theme.heading4
        }
        QiroLoading {
            objectName: "historyLoading"
            visible: history.loading
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.space.xxl
            size: Theme.size.loader
        }
        QiroEmptyState {
            objectName: "historyEmpty"
            visible: !history.loading && history.entries.length === 0
            Layout.fillWidth: true
            icon: "\ue889"
            title: screen.texts.shEmptyTitle
            message: screen.texts.shEmptyMessage
        }
        ListView {
            id: list
            objectName: "historyList"
            visible: !history.loading && history.entries.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: ProductDetailTheme.listGap
            model: history.entries
            onDragEnded: if (contentY < -ProductDetailTheme.pullToReload) history.reload()
            delegate: QiroCard {
                id: card
                required property var modelData
                required property int index
                objectName: "historyCard_" + index
                width: ListView.view.width
                padding: Theme.space.md
                RowLayout {
                    width: parent.width
                    spacing: Theme.space.smd
                    Rectangle {
                        implicitWidth: ProductDetailTheme.changeCircle
                        implicitHeight: ProductDetailTheme.changeCircle
                        radius: width / 2
                        readonly property color tone: card.modelData.positive ? Theme.success : Theme.error
                        color: Theme.alpha(tone, ProductDetailTheme.tintAlpha)
                        QiroIcon {
                            anchors.centerIn: parent
                            glyph: card.modelData.positive ? "\ue145" : "\ue15b"   // add, remove
                            size: Theme.size.smallIcon
                            color: parent.tone
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.space.xxs
                        QiroText { Layout.fillWidth: true; wrapMode: Text.WordWrap; text: card.modelData.noteText; textStyle: Theme.label }
                        QiroText { text: card.modelData.timeText; textStyle: Theme.bodySmall; color: Theme.grey }
                    }
                    QiroText {
                        objectName: "historyChange"
                        text: card.modelData.changeText
                        textStyle: Theme.currency(ProductDetailTheme.amountSize)
                        color: card.modelData.positive ? Theme.success : Theme.error
                    }
                }
            }
        }
        Item { visible: history.loading; Layout.fillHeight: true }
    }
}
