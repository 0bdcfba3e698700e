import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router

// The products catalogue: the error state with Retry, the empty states, or
// the grid of tiles (pull down to refresh), headed by the count of products
// received while a store's first pull brings them. From the wide-window width the
// tiles keep at most their own width; narrower, two per row.
Item {
    id: catalogue
    required property var pos
    required property var texts
    // Whether the page has been drawn: what it does not show is built then.
    required property bool drawn

    // The error and empty states are built at once when the page opens on
    // them, otherwise between frames once the page is drawn.
    Loader {
        readonly property bool shown: catalogue.pos.error !== ""
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.pos.sideMargin
        visible: shown
        active: shown || catalogue.drawn
        asynchronous: !shown
        sourceComponent: Component {
            ColumnLayout {
                objectName: "posError"
                spacing: Theme.space.md
                QiroIcon {
                    Layout.alignment: Qt.AlignHCenter
                    glyph: String.fromCodePoint(0xE001)
                    size: Theme.size.heroIcon
                    color: Theme.error
                }
                QiroText {
                    objectName: "posErrorText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: catalogue.pos.error
                }
                QiroButton {
                    objectName: "posRetry"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: false
                    label: catalogue.texts.posRetry
                    onPressed: catalogue.pos.refresh()
                }
            }
        }
    }

    Loader {
        readonly property bool shown: catalogue.pos.error === "" && catalogue.pos.emptyKind !== ""
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.pos.sideMargin
        visible: shown
        active: shown || catalogue.drawn
        asynchronous: !shown
        sourceComponent: Component {
            QiroEmptyState {
                objectName: "posEmpty"
                icon: String.fromCodePoint(0xEA12)
                title: catalogue.pos.emptyKind === "noMatch" ? catalogue.texts.posNoMatch
                     : catalogue.pos.pullProgress !== "" ? catalogue.pos.pullProgress : catalogue.texts.posNoProducts
                actionLabel: catalogue.pos.emptyKind === "noProducts" && catalogue.pos.pullProgress === ""
                             && catalogue.pos.canManageInventory ? catalogue.texts.posAddProduct : ""
                action: function() { Router.pushTo("/add-product") }
            }
        }
    }

    GridView {
        id: grid
        objectName: "posGrid"
        anchors.fill: parent
        anchors.leftMargin: Theme.pos.sideMargin
        anchors.rightMargin: Theme.pos.sideMargin
        visible: catalogue.pos.error === "" && catalogue.pos.emptyKind === ""
        clip: true
        model: catalogue.pos.tileModel
        readonly property int columns: Window.width >= Theme.pos.wideWindow
                                       ? Math.max(1, Math.ceil((width + Theme.pos.tileGap) / (Theme.pos.tileMaxWidth + Theme.pos.tileGap)))
                                       : 2
        cellWidth: width / columns
        // Short of room (a low window with the cart open), tiles give up some
        // height so that two rows stay in view, down to their least height.
        cellHeight: Math.min((cellWidth - Theme.pos.tileGap) / Theme.pos.tileAspect,
                             Math.max(Theme.pos.tileMinHeight, height / 2 - Theme.pos.tileGap)) + Theme.pos.tileGap
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -Theme.size.control) catalogue.pos.refresh()

        // While a store's first products come in: how many have arrived.
        // The line sits in a holder sized from it: a text sized from its own
        // implicit height lays itself out again and loops.
        header: Item {
            width: grid.width
            height: pullProgress.visible ? pullProgress.implicitHeight + Theme.space.md : 0
            QiroText {
                id: pullProgress
                objectName: "posPullProgress"
                width: parent.width
                visible: text !== ""
                color: Theme.grey
                text: catalogue.pos.pullProgress
            }
        }

        delegate: PosTile {
            required property var tileData
            required property int index
            objectName: "posTile_" + index
            width: grid.cellWidth - Theme.pos.tileGap
            height: grid.cellHeight - Theme.pos.tileGap
            tile: tileData
            texts: catalogue.texts
            onTapped: catalogue.pos.tapTile(index)
            onPillTapped: catalogue.pos.tapPill(index)
            onDetailAsked: catalogue.pos.openTileDetail(index)
        }
    }
}
