import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc

// The cart panel under the catalogue: the drawer (lines, totals, discount,
// customer, Complete Sale) or, folded, the peek bar.
Rectangle {
    id: panel
    objectName: "posCartPanel"
    required property var pos
    required property var texts

    implicitHeight: pos.cartCollapsed ? peek.implicitHeight + 2 * Theme.space.smd
                                      : drawer.implicitHeight + 2 * Theme.space.md
    // The least height the drawer keeps when held lower: one row of the list
    // (less when the list is shorter) and everything else whole.
    readonly property real leastHeight: pos.cartCollapsed ? implicitHeight
                                        : implicitHeight - lines.contentHeight + Math.min(lines.contentHeight, Theme.pos.rowHeight)
    Behavior on implicitHeight { NumberAnimation { duration: Motion.scaled(Theme.pos.drawerMs) } }
    color: Theme.bottomSheet.color
    radius: Theme.pos.sheetRadius
    border.color: Theme.line
    clip: true

    // ---- peek bar ----
    RowLayout {
        id: peek
        objectName: "posPeekBar"
        visible: panel.pos.cartCollapsed
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        anchors.margins: Theme.space.md
        spacing: Theme.space.smd
        Rectangle {
            implicitWidth: Theme.size.icon
            implicitHeight: Theme.size.icon
            radius: width / 2
            color: Theme.accent
            QiroText { anchors.centerIn: parent; text: panel.pos.cartCount; textStyle: Theme.restyle(Theme.labelSmall, { color: Theme.white }) }
        }
        QiroText { text: panel.pos.cartCountText; textStyle: Theme.label }
        Item { Layout.fillWidth: true }
        QiroAnimatedMoney { amount: panel.pos.grandTotal; currencyCode: QiroCurrencyContext.currencyCode; textStyle: Theme.heading4 }
        PosIconButton { objectName: "posExpandCart"; glyph: String.fromCodePoint(0xE5CE); tip: panel.texts.posExpandCart; onClicked: panel.pos.setCartCollapsed(false) }
        QiroButton {
            objectName: "posPeekComplete"
            Layout.fillWidth: false
            label: panel.texts.posCompleteSale
            isLoading: panel.pos.processing
            onPressed: panel.pos.completeSale()
        }
    }

    // ---- drawer ----
    ColumnLayout {
        id: drawer
        objectName: "posCartDrawer"
        visible: !panel.pos.cartCollapsed
        // The panel may be held lower than the drawer wants (a share of the
        // screen's height at most): the lines then scroll, the totals and
        // "Complete Sale" stay in view.
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: parent.bottom }
        anchors.margins: Theme.space.md
        spacing: Theme.space.sm

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: Theme.quantitySheet.handleWidth
            implicitHeight: Theme.quantitySheet.handleHeight
            radius: Theme.quantitySheet.handleRadius
            color: Theme.quantitySheet.handle
        }
        RowLayout {
            Layout.fillWidth: true
            QiroText { text: panel.texts.posCart; textStyle: Theme.heading4 }
            QiroText {
                visible: panel.pos.cartCount > 0
                text: panel.pos.cartCountText
                color: Theme.grey
            }
            Item { Layout.fillWidth: true }
            PosIconButton {
                objectName: "posClearCart"
                visible: panel.pos.cartCount > 0
                glyph: String.fromCodePoint(0xE872)
                color: Theme.error
                tip: panel.texts.posClearCart
                onClicked: { Haptics.light(); panel.pos.clearCart() }
            }
            PosIconButton {
                objectName: "posMinimiseCart"
                visible: panel.pos.cartCount > 0
                glyph: String.fromCodePoint(0xE5CF)
                tip: panel.texts.posMinimiseCart
                onClicked: panel.pos.setCartCollapsed(true)
            }
        }
        QiroText {
            visible: panel.pos.cartCount === 0
            text: panel.texts.posCartEmpty
            color: Theme.grey
        }
        ListView {
            id: lines
            objectName: "posCartLines"
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            Layout.minimumHeight: Math.min(contentHeight, Theme.pos.rowHeight)
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // Room kept at the right for the bar, so that it covers no amount.
            readonly property real barRoom: contentHeight > height + 0.5 ? Theme.space.md : 0
            footer: panel.pos.cartCount > 0 ? cartTotals : null
            // More than fits (lines, then the totals): a bar that stays in view says so.
            Basic.ScrollBar.vertical: Basic.ScrollBar {
                objectName: "posCartScrollBar"
                policy: lines.contentHeight > lines.height ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AlwaysOff
            }
            model: panel.pos.cartLines
            // What lies below the view fades out at its lower edge.
            Rectangle {
                objectName: "posCartMoreBelow"
                parent: lines
                visible: lines.contentHeight > lines.height + 0.5 && !lines.atYEnd
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; rightMargin: lines.barRoom }
                height: Math.min(Theme.pos.rowHeight / 2, lines.height / 2)
                z: 1
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.alpha(Theme.bottomSheet.color, 0) }
                    GradientStop { position: 1; color: Theme.bottomSheet.color }
                }
            }
            delegate: RowLayout {
                id: line
                required property var modelData
                required property int index
                objectName: "posCartLine_" + index
                width: ListView.view.width - lines.barRoom
                height: Theme.pos.rowHeight
                spacing: Theme.space.sm
                QiroText { Layout.fillWidth: true; text: line.modelData.name; elide: Text.ElideRight }
                PosIconButton { objectName: "posLineMinus_" + line.index; glyph: Icons.remove; onClicked: panel.pos.decreaseLine(line.index) }
                Rectangle {
                    implicitWidth: Theme.pos.qtyBox
                    implicitHeight: Theme.pos.qtyBox
                    radius: Theme.radius.track
                    border.color: Theme.line
                    color: "transparent"
                    QiroText { anchors.centerIn: parent; text: line.modelData.quantity; textStyle: Theme.label }
                    TapHandler { onTapped: panel.pos.editLineQuantity(line.index) }
                }
                PosIconButton {
                    objectName: "posLinePlus_" + line.index
                    glyph: Icons.add
                    enabled: line.modelData.canIncrease
                    onClicked: panel.pos.increaseLine(line.index)
                }
                QiroText { text: line.modelData.total; textStyle: Theme.label }
            }
        }
        RowLayout {
            objectName: "posCartBottom"
            visible: panel.pos.cartCount > 0
            Layout.fillWidth: true
            spacing: Theme.space.md
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                QiroText { text: panel.texts.posGrandTotal; textStyle: Theme.label; color: Theme.grey; elide: Text.ElideRight; Layout.fillWidth: true }
                QiroAnimatedMoney {
                    objectName: "posGrandTotal"
                    amount: panel.pos.grandTotal
                    currencyCode: QiroCurrencyContext.currencyCode
                    textStyle: Theme.heading4
                }
            }
            QiroButton {
                objectName: "posCompleteSale"
                Layout.preferredWidth: Math.max(implicitWidth, panel.width * Theme.pos.completeShare)
                label: panel.texts.posCompleteSale
                enabled: panel.pos.cartCount > 0
                isLoading: panel.pos.processing
                onPressed: panel.pos.completeSale()
            }
        }
    }

    // Under the lines, scrolling with them: subtotal, discount and customer.
    Component {
        id: cartTotals
        ColumnLayout {
            width: ListView.view ? ListView.view.width - lines.barRoom : 0
            spacing: Theme.space.xs
            Rectangle { Layout.fillWidth: true; Layout.topMargin: Theme.space.xs; implicitHeight: Theme.divider.thickness; color: Theme.line }
            RowLayout {
                Layout.fillWidth: true
                QiroText { Layout.fillWidth: true; text: panel.texts.posSubtotal }
                QiroText { objectName: "posSubtotal"; text: panel.pos.subtotalText }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: panel.pos.hasDiscount
                QiroText { text: panel.texts.posDiscount }
                PosIconButton { objectName: "posEditDiscount"; glyph: String.fromCodePoint(0xE3C9); onClicked: panel.pos.openDiscountSheet() }
                Item { Layout.fillWidth: true }
                QiroText { objectName: "posDiscountAmount"; text: panel.pos.discountText; color: Theme.accent }
            }
            QiroText {
                objectName: "posAddDiscount"
                visible: !panel.pos.hasDiscount
                Layout.alignment: Qt.AlignRight
                text: panel.texts.posAddDiscount
                color: Theme.accent
                TapHandler { onTapped: panel.pos.openDiscountSheet() }
            }
            QiroPressable {
                objectName: "posCustomerButton"
                Layout.fillWidth: true
                implicitHeight: Theme.pos.rowHeight
                onTapped: panel.pos.openCustomerSheet()
                RowLayout {
                    anchors.fill: parent
                    QiroIcon { glyph: String.fromCodePoint(panel.pos.customerName === "" ? 0xE7FE : 0xE7FD); color: panel.pos.customerName === "" ? Theme.grey : Theme.accent }
                    QiroText {
                        Layout.fillWidth: true
                        text: panel.pos.customerName === "" ? panel.texts.posAddCustomer : panel.pos.customerName
                        color: panel.pos.customerName === "" ? Theme.grey : Theme.accent
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
