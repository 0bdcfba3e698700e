import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Pos

// The point of sale: app bar, search, the products/services switch of a
// hybrid store, the catalogue (tiles or services) and the cart panel, with
// the sheets the state opens. `embedded` (the salesperson home's first tab)
// hides the back button. Every rule is the state's; this only shows it.
Item {
    id: screen
    objectName: "posScreen"

    property bool embedded: false
    property var texts: AppTexts.current
    readonly property alias posState: pos

    // The router's page this screen was built for: the stack's depth and
    // path at that moment. The screen is on top while both still hold.
    property int pageDepth: -1
    property string pagePath: ""
    Component.onCompleted: {
        pageDepth = Router.depth
        pagePath = Router.currentPath
    }

    PosState {
        id: pos
        objectName: "posState"
        onTop: screen.pageDepth < 0 || (Router.depth === screen.pageDepth && Router.currentPath === screen.pagePath)
        onMessage: (text, tone) => {
            if (tone === "warning") Haptics.heavy()
            SnackBar.show(screen, text,
                                                 tone === "error" ? Theme.error
                                                 : tone === "warning" ? Theme.warning : Theme.success)
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    // What the first frame does not show (the services list of a store that
    // shows its products, the cart panel of an empty cart, the skeleton of a
    // catalogue read at once, the products/services switch of a store that
    // sells only one, the catalogue's error and empty states) is built once
    // the page has been drawn, between frames; the sheets when first opened.
    WhenDrawn { id: later }

    // While a sheet or dialog is open, nothing of the page under it takes a
    // press: a tap on the sheet's button must not also tap what lies below.
    readonly property bool pageTakesInput: pos.sheet === ""

    // ---- app bar ----
    Rectangle {
        id: appBar
        objectName: "posAppBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.pos.appBarHeight
        color: Theme.appBar.background
        enabled: screen.pageTakesInput

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.space.sm
            anchors.rightMargin: Theme.space.sm
            spacing: Theme.space.xs

            QiroBackButton {
                objectName: "posBack"
                visible: !screen.embedded && Router.canPopPage()
                canGoBack: visible
                onPressed: Router.popPage()
            }
            QiroText {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.space.sm
                text: screen.texts.posTitle
                textStyle: Theme.heading3
                elide: Text.ElideRight
            }
            PosIconButton {
                objectName: "posSettings"
                glyph: String.fromCodePoint(0xE8B8)
                tip: screen.texts.posSettings
                onClicked: Router.pushTo("/settings")
            }
            PosIconButton {
                objectName: "posCartButton"
                glyph: String.fromCodePoint(0xE8CC)
                tip: screen.texts.posCart
                onClicked: pos.toggleCart()
                Rectangle {
                    objectName: "posCartBadge"
                    visible: pos.cartCount > 0
                    anchors { right: parent.right; top: parent.top }
                    width: Theme.pos.badge
                    height: Theme.pos.badge
                    radius: width / 2
                    color: Theme.accent
                    QiroText {
                        anchors.centerIn: parent
                        text: pos.cartCount
                        textStyle: Theme.style(Theme.fontBody, Theme.pos.badgeText, Font.Bold, 1.0, undefined, Theme.white)
                    }
                }
            }
            SyncIndicator { objectName: "posSyncIndicator"; status: pos.syncStatus }
            Item { implicitWidth: Theme.space.sm }
        }
    }

    // ---- body ----
    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        enabled: screen.pageTakesInput

        // The skeleton, built at once while the page loads and otherwise
        // between frames once the page is drawn (hidden, for a later refresh).
        Loader {
            anchors.fill: parent
            active: pos.loading || later.drawn
            asynchronous: !pos.loading
            sourceComponent: Component {
                PosShimmer {
                    visible: opacity > 0
                    opacity: pos.loading ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.pos.contentFadeMs) } }
                }
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            visible: opacity > 0
            opacity: pos.loading ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.pos.contentFadeMs) } }

            QiroTextField {
                id: search
                objectName: "posSearch"
                Layout.fillWidth: true
                Layout.margins: Theme.pos.sideMargin
                hint: screen.texts.posSearchHint
                onTextEdited: t => pos.searchText = t
                suffix: PosIconButton {
                    visible: search.text.length > 0
                    glyph: String.fromCodePoint(0xE5CD)
                    onClicked: { search.text = ""; pos.searchText = "" }
                }
            }

            // The products/services switch of a hybrid store; another store's
            // hidden one is built between frames once the page is drawn.
            Loader {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.pos.sideMargin
                Layout.rightMargin: Theme.pos.sideMargin
                Layout.bottomMargin: Theme.space.sm
                visible: pos.showModeToggle
                active: pos.showModeToggle || later.drawn
                asynchronous: !pos.showModeToggle
                sourceComponent: Component {
                    RowLayout {
                        objectName: "posModeToggle"
                        spacing: Theme.space.sm
                        Repeater {
                            model: [{ key: "products", label: screen.texts.posModeProducts },
                                    { key: "services", label: screen.texts.posModeServices }]
                            // Two equal pills; the current one has an accent border
                            // and text on a light accent fill.
                            delegate: QiroPressable {
                                id: modePill
                                required property var modelData
                                readonly property bool selected: pos.mode === modelData.key
                                objectName: "posMode_" + modelData.key
                                Layout.fillWidth: true
                                implicitHeight: modeLabel.implicitHeight + 2 * Theme.filterChip.paddingV
                                onTapped: { Haptics.selection(); pos.setMode(modelData.key) }
                                Rectangle {
                                    anchors.fill: parent
                                    radius: height / 2
                                    color: modePill.selected ? Theme.pos.pillFill : Theme.filterChip.fill
                                    border.color: modePill.selected ? Theme.accent : Theme.line
                                    QiroText {
                                        id: modeLabel
                                        anchors.centerIn: parent
                                        text: modePill.modelData.label
                                        textStyle: Theme.restyle(Theme.label, { color: modePill.selected ? Theme.accent : Theme.grey })
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Item {
                id: catalogueArea
                Layout.fillWidth: true
                Layout.fillHeight: true

                PosCatalogue {
                    anchors.fill: parent
                    visible: pos.mode === "products"
                    pos: pos
                    texts: screen.texts
                    drawn: later.drawn
                }
                Loader {
                    anchors.fill: parent
                    visible: pos.mode === "services"
                    active: pos.mode === "services" || later.drawn
                    // Hidden, it is built between frames; shown, at once.
                    asynchronous: pos.mode !== "services"
                    // Read from its file as it is built, so that the page's
                    // own build does not compile it.
                    Component.onCompleted: setSource("PosServiceList.qml", { pos: screen.posState, texts: screen.texts })
                    onLoaded: item.texts = Qt.binding(() => screen.texts)
                }
            }

            Loader {
                id: cartPanel
                readonly property real leastHeight: item ? item.leastHeight : 0
                Layout.fillWidth: true
                Layout.preferredHeight: item ? item.implicitHeight : 0
                // The height its lines and totals need, up to a share of the
                // screen, so that a cart of a few lines shows them with its
                // subtotal and grand total at once; never so much that no
                // whole row of tiles stays above it; but always its least
                // height, so that the totals and Complete Sale stay whole.
                Layout.maximumHeight: Math.max(cartPanel.leastHeight,
                                               Math.min(screen.height * Theme.pos.drawerShare,
                                                        body.height - catalogueArea.y
                                                        - (Theme.pos.tileMinHeight + Theme.pos.tileGap)))
                visible: pos.cartPanelShown
                active: pos.cartPanelShown || later.drawn
                asynchronous: !pos.cartPanelShown
                // Read from its file as it is built, as the services list.
                Component.onCompleted: setSource("PosCartPanel.qml", { pos: screen.posState, texts: screen.texts })
                onLoaded: item.texts = Qt.binding(() => screen.texts)
            }
        }
    }

    // The sheets are read from their file when the state first opens one.
    Loader {
        id: sheets
        readonly property bool wanted: pos.sheet !== "" || pos.belowMinimumText !== ""
        function follow() {
            if (wanted && status === Loader.Null) setSource("PosSheets.qml", { pos: pos, texts: screen.texts })
        }
        onWantedChanged: follow()
        Component.onCompleted: follow()
        onLoaded: item.texts = Qt.binding(() => screen.texts)
    }
}
