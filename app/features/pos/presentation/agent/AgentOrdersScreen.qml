import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Pos

// The store's assistant orders: a reference search, status chips and one
// card per order. The screen only reads; every rule is the state's.
Item {
    id: screen
    objectName: "agentOrdersScreen"

    property var texts: AppTexts.current
    readonly property alias ordersState: orders

    AgentOrdersState {
        id: orders
        objectName: "agentOrdersState"
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "warning" ? Theme.warning : Theme.error)
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.space.smd

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.pos.appBarHeight
            Layout.leftMargin: Theme.space.sm
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "agentOrdersBack"
                canGoBack: Router.canPopPage()
                visible: canGoBack
                onPressed: Router.popPage()
            }
            QiroText { Layout.fillWidth: true; text: screen.texts.agentTitle; textStyle: Theme.heading3 }
        }

        QiroTextField {
            id: search
            objectName: "agentOrdersSearch"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.pos.sideMargin
            Layout.rightMargin: Theme.pos.sideMargin
            hint: screen.texts.agentSearchHint
            onTextEdited: t => { orders.reference = t; if (search.text !== orders.reference) search.text = orders.reference }
            onAccepted: orders.load()
            suffix: QiroIcon {
                objectName: "agentOrdersSearchButton"
                glyph: String.fromCodePoint(0xE8B6)
                size: Theme.size.icon
                MouseArea { anchors.fill: parent; onClicked: orders.load() }
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: chips.implicitHeight
            Layout.leftMargin: Theme.pos.sideMargin
            contentWidth: chips.implicitWidth
            clip: true
            RowLayout {
                id: chips
                objectName: "agentOrdersChips"
                spacing: Theme.space.sm
                Repeater {
                    model: [{ key: "all", label: screen.texts.agentAll },
                            { key: "held", label: screen.texts.agentHeld },
                            { key: "awaiting_payment", label: screen.texts.agentAwaitingPayment },
                            { key: "released", label: screen.texts.agentReleased }]
                    delegate: QiroFilterChip {
                        required property var modelData
                        objectName: "agentStatus_" + modelData.key
                        label: modelData.label
                        selected: orders.status === modelData.key
                        onTap: orders.setStatus(modelData.key)
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            QiroLoading { anchors.centerIn: parent; visible: orders.loading }
            QiroEmptyState {
                objectName: "agentOrdersFailed"
                anchors.centerIn: parent
                visible: !orders.loading && orders.failed
                icon: Icons.cloudOff
                title: screen.texts.agentLoadFailed
                actionLabel: screen.texts.agentTryAgain
                action: function() { orders.load() }
            }
            QiroEmptyState {
                objectName: "agentOrdersNoMatch"
                anchors.centerIn: parent
                visible: !orders.loading && !orders.failed && orders.emptyKind === "noMatch"
                icon: String.fromCodePoint(0xE8B6)
                title: screen.texts.agentNoMatchTitle
                message: screen.texts.agentNoMatchMessage
            }
            QiroEmptyState {
                objectName: "agentOrdersEmpty"
                anchors.centerIn: parent
                visible: !orders.loading && !orders.failed && orders.emptyKind === "empty"
                icon: String.fromCodePoint(0xE0B7)
                title: screen.texts.agentEmptyTitle
                message: screen.texts.agentEmptyMessage
            }
            ListView {
                id: list
                objectName: "agentOrdersList"
                anchors.fill: parent
                anchors.leftMargin: Theme.pos.sideMargin
                anchors.rightMargin: Theme.pos.sideMargin
                visible: !orders.loading && !orders.failed && orders.cards.length > 0
                clip: true
                spacing: Theme.space.smd - 2
                model: orders.cards
                header: QiroText {
                    objectName: "agentOrdersNote"
                    width: list.width
                    // Narrowed, the note wraps and grows upwards: a list shown
                    // from its top keeps the note's first line in view.
                    property real placedHeight: height
                    onHeightChanged: {
                        if (list.contentY <= -placedHeight + 0.5) list.contentY = -height
                        placedHeight = height
                    }
                    bottomPadding: Theme.space.sm
                    text: screen.texts.agentNote
                    textStyle: Theme.bodySmall
                    color: Theme.saleDone.chipGrey
                    wrapMode: Text.WordWrap
                }
                delegate: AgentOrderCard {
                    required property var modelData
                    width: list.width
                    card: modelData
                    texts: screen.texts
                    onCall: phone => orders.callBuyer(phone)
                }
            }
        }
    }
}
