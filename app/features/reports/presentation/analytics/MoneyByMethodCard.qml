import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Reports

// Where the money of the period went, one row per stored payment method
// with its share as a bar; takes no space while its query runs.
Rectangle {
    id: card

    property string storeId
    property real start: 0
    property real end: 0
    // Bumped by the screen on each rebuild: the card queries again.
    property int rebuild: 0
    property var texts: AppTexts.current

    visible: money.ready
    implicitHeight: visible ? column.implicitHeight + 2 * AnalyticsTheme.tilePadding : 0
    radius: AnalyticsTheme.tileRadius
    color: Theme.surface
    border.color: Theme.line
    border.width: Theme.size.hairline

    MoneyByMethodState {
        id: money
        objectName: "moneyByMethodState"
    }
    // The inputs are handed over here, before the query, whatever order the
    // bindings update in.
    function requery() {
        money.storeId = card.storeId
        money.start = card.start
        money.end = card.end
        money.refresh()
    }
    onRebuildChanged: requery()
    onStoreIdChanged: requery()
    onStartChanged: requery()
    onEndChanged: requery()
    Component.onCompleted: requery()

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: AnalyticsTheme.tilePadding
        spacing: Theme.space.smd
        Row {
            spacing: Theme.space.sm
            QiroIcon { glyph: String.fromCodePoint(0xE850); size: Theme.size.smallIcon; color: Theme.textColor }
            QiroText { text: card.texts.reportsMoneyTitle; textStyle: Theme.heading4 }
        }
        QiroText {
            objectName: "moneyEmpty"
            visible: money.empty
            text: card.texts.reportsNoSalesInPeriod
            textStyle: Theme.bodySmall
            color: Theme.grey
        }
        Repeater {
            model: money.rows
            delegate: Column {
                id: methodRow
                required property var modelData
                width: column.width
                spacing: Theme.space.xs
                Item {
                    width: parent.width
                    height: Theme.size.icon
                    Row {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.space.sm
                        QiroIcon { glyph: methodRow.modelData.icon; size: Theme.size.smallIcon; color: methodRow.modelData.colour }
                        QiroText { text: methodRow.modelData.label; textStyle: Theme.bodyMedium }
                    }
                    QiroText {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: methodRow.modelData.amount
                        textStyle: Theme.label
                    }
                }
                Rectangle {
                    width: parent.width
                    height: AnalyticsTheme.methodBar
                    radius: height / 2
                    color: Theme.dark ? AnalyticsTheme.trackDark : AnalyticsTheme.trackLight
                    Rectangle {
                        width: parent.width * methodRow.modelData.share
                        height: parent.height
                        radius: height / 2
                        color: methodRow.modelData.colour
                    }
                }
            }
        }
    }
}
