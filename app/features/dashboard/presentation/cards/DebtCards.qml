import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// Credit owed by customers (only with the "can_view_credit" grant) and
// change owed to customers, side by side or one above the other.
Item {
    id: debts

    required property DashboardScreenState screen
    property bool horizontal: true

    implicitHeight: horizontal ? credit.implicitHeight
                               : (debts.screen.canViewCredit ? credit.implicitHeight + DashboardTheme.blockGap : 0)
                                 + change.implicitHeight

    readonly property real cardWidth: horizontal && debts.screen.canViewCredit
                                      ? (width - DashboardTheme.blockGap) / 2 : width

    DebtCard {
        id: credit
        objectName: "creditCard"
        visible: debts.screen.canViewCredit
        width: debts.cardWidth
        labelKey: "dashboardCredit"
        glyph: "\ue850"
        colour: DashboardTheme.creditColour
        amount: debts.screen.creditTotal
        exceeded: debts.screen.creditExceeded
        screen: debts.screen
        onTapped: debts.screen.open("/credits")
    }
    DebtCard {
        id: change
        objectName: "changeCard"
        width: debts.cardWidth
        x: debts.horizontal && debts.screen.canViewCredit ? debts.cardWidth + DashboardTheme.blockGap : 0
        y: !debts.horizontal && debts.screen.canViewCredit ? credit.implicitHeight + DashboardTheme.blockGap : 0
        labelKey: "dashboardChange"
        glyph: "\ue25c"
        colour: DashboardTheme.changeColour
        amount: debts.screen.changeTotal
        exceeded: debts.screen.changeExceeded
        screen: debts.screen
        onTapped: debts.screen.open("/change-iou/pending")
    }
}
