import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// One debt card: icon tile, upper-case label and the amount, which counts
// to each new amount; the border is fainter while nothing is owed.
QiroPressable {
    id: card

    // An amount in the store's currency. The code is read here so that every
    // binding calling this follows a change of currency.
    function money(amount) {
        return StoreBloc.currencyCode === "" ? "" : card.screen.sumText(amount, card.exceeded)
    }

    required property string labelKey
    required property string glyph
    required property color colour
    required property real amount
    // The amount passed the money bound: shown marked, never as exact.
    property bool exceeded: false
    required property DashboardScreenState screen
    property real shown: 0

    implicitHeight: motif.implicitHeight
    Behavior on shown { NumberAnimation { duration: Motion.scaled(DashboardTheme.counterMs); easing.type: Easing.OutCubic } }
    onAmountChanged: shown = amount
    Component.onCompleted: shown = amount

    QiroMotifCard {
        id: motif
        width: card.width
        inkColor: card.colour
        radius: DashboardTheme.debtRadius
        borderWidth: card.amount < 1 ? DashboardTheme.debtBorderNone : DashboardTheme.debtBorderOwed
        borderColor: Qt.rgba(card.colour.r, card.colour.g, card.colour.b,
                             card.amount < 1 ? DashboardTheme.debtAlphaNone : DashboardTheme.debtAlphaOwed)

        Column {
            width: parent.width
            spacing: Theme.space.sm
            Row {
                spacing: Theme.space.sm
                Rectangle {
                    width: Theme.size.largeIcon
                    height: Theme.size.largeIcon
                    radius: Theme.radius.box / 2
                    color: Qt.rgba(card.colour.r, card.colour.g, card.colour.b, DashboardTheme.menuTileAlpha)
                    QiroIcon { anchors.centerIn: parent; glyph: card.glyph; size: Theme.size.tinyIcon; color: card.colour }
                }
                QiroText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppTexts.current[card.labelKey] || ""
                    textStyle: Theme.capitals(Theme.caption)
                    color: Theme.grey
                }
            }
            QiroText {
                objectName: "debtAmount"
                width: parent.width
                text: card.money(card.shown)
                textStyle: Theme.currency(DashboardTheme.smallFigure)
                color: Theme.textOnSurface
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
