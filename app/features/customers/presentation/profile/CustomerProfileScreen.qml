import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Customers

// One customer in four tabs: overview, purchases, credit and change IOUs,
// with the actions each tab offers and the edit sheet.
Item {
    id: screen
    objectName: "customerProfileScreen"

    property string customerId: ""
    property int initialTab: 0
    property var texts: AppTexts.current
    property int tab: profile.initialTab
    readonly property alias profileState: profile

    CustomerProfileState {
        id: profile
        objectName: "customerProfileState"
        french: LocaleCubit.french
        customerId: screen.customerId
        initialTab: screen.initialTab
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : Theme.success)
        onSaved: editSheet.close()
    }
    onTabChanged: profile.refreshPurchases()

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    ColumnLayout {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.customers.appBarHeight
            Layout.leftMargin: Theme.space.sm
            Layout.rightMargin: Theme.space.sm
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "profileBack"
                canGoBack: Router.canPopPage()
                visible: canGoBack
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "profileTitle"
                Layout.fillWidth: true
                text: profile.title
                textStyle: Theme.heading3
                elide: Text.ElideRight
            }
            QiroPressable {
                objectName: "profileEdit"
                visible: profile.found
                implicitWidth: Theme.size.control
                implicitHeight: Theme.size.control
                onTapped: {
                    profile.beginEdit()
                    editSheet.openWith(profile.name, profile.phone, profile.email, profile.address, profile.birthday)
                }
                Basic.ToolTip.visible: hovered.hovered
                Basic.ToolTip.text: screen.texts.custEditCustomer
                HoverHandler { id: hovered }
                QiroIcon { anchors.centerIn: parent; glyph: String.fromCodePoint(0xE3C9); size: Theme.size.icon }
            }
        }
        Row {
            Layout.fillWidth: true
            visible: profile.found
            Repeater {
                model: [screen.texts.custTabOverview, screen.texts.custTabPurchases, screen.texts.custTabCredit,
                        screen.texts.custTabIou]
                delegate: QiroPressable {
                    id: tabButton
                    required property string modelData
                    required property int index
                    objectName: "profileTab_" + index
                    width: header.width / 4
                    implicitHeight: Theme.customers.appBarHeight
                    onTapped: screen.tab = index
                    QiroText {
                        anchors.centerIn: parent
                        text: tabButton.modelData
                        textStyle: Theme.labelSmall
                        color: screen.tab === tabButton.index ? Theme.accent : Theme.grey
                    }
                    Rectangle {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: Theme.radius.bar
                        visible: screen.tab === tabButton.index
                        color: Theme.accent
                    }
                }
            }
        }
    }

    QiroLoading {
        anchors.centerIn: parent
        visible: !profile.found
    }

    StackLayout {
        id: pages
        visible: profile.found
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        currentIndex: screen.tab

        // Overview
        Flickable {
            contentHeight: overview.implicitHeight + 2 * Theme.space.lg
            clip: true
            ColumnLayout {
                id: overview
                width: Math.min(parent.width - 2 * Theme.space.md, Theme.customers.contentWidth)
                x: (parent.width - width) / 2
                y: Theme.space.lg
                spacing: Theme.space.md
                opacity: profile.found ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.customers.entranceMs } }
                // A long name wraps (and is cut after three lines) rather than
                // widening the column past the window.
                QiroText {
                    objectName: "profileName"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    text: profile.name
                    textStyle: Theme.heading1
                }
                QiroText {
                    objectName: "profilePhone"
                    Layout.alignment: Qt.AlignHCenter
                    visible: profile.phone !== ""
                    text: profile.phone
                    textStyle: Theme.mono(14)
                    color: Theme.grey
                }
                QiroTag {
                    objectName: "profileTrust"
                    Layout.alignment: Qt.AlignHCenter
                    label: profile.trustLevel
                    color: profile.trustColour
                }
                QiroCard {
                    objectName: "profileDebtCard"
                    Layout.fillWidth: true
                    accentColor: profile.debtCleared ? Theme.success : Theme.error
                    ColumnLayout {
                        width: parent.width
                        QiroText { text: screen.texts.custOutstandingDebt; textStyle: Theme.caption; color: Theme.grey }
                        QiroText {
                            objectName: "profileDebt"
                            text: profile.debtText
                            textStyle: Theme.currency(Theme.customers.bigAmount,
                                                      profile.debtCleared ? Theme.success : Theme.accent)
                        }
                    }
                }
            }
        }

        // Purchases
        Item {
            QiroLoading { anchors.centerIn: parent; visible: profile.purchasesLoading }
            QiroEmptyState {
                objectName: "profileNoPurchases"
                anchors.fill: parent
                visible: !profile.purchasesLoading && profile.purchases.length === 0
                icon: String.fromCodePoint(0xF1CC)
                title: screen.texts.custNothingBought
                message: screen.texts.custNothingBoughtMessage
            }
            ListView {
                id: purchaseList
                objectName: "profilePurchases"
                anchors.fill: parent
                anchors.margins: Theme.space.md
                visible: !profile.purchasesLoading && profile.purchases.length > 0
                clip: true
                spacing: Theme.space.sm
                model: profile.purchases
                header: QiroCard {
                    width: purchaseList.width
                    accentColor: Theme.success
                    ColumnLayout {
                        width: parent.width
                        QiroText { text: screen.texts.custTotalSpent.toUpperCase(); textStyle: Theme.caption; color: Theme.grey }
                        QiroText { objectName: "profileTotalSpent"; text: profile.totalSpentText; textStyle: Theme.currency(24) }
                    }
                }
                footer: QiroText {
                    width: purchaseList.width
                    visible: profile.showMatchNote
                    topPadding: Theme.space.md
                    wrapMode: Text.WordWrap
                    text: screen.texts.custMatchNote
                    textStyle: Theme.caption
                    color: Theme.grey
                }
                delegate: QiroListItem {
                    id: purchase
                    required property var modelData
                    required property int index
                    objectName: "profilePurchase_" + index
                    width: purchaseList.width
                    tappable: modelData.kind === "invoice"
                    opacity: modelData.cancelled ? Theme.customers.dimmed : 1
                    onTap: profile.openInvoice(modelData.purchaseId)
                    RowLayout {
                        width: parent.width
                        spacing: Theme.space.smd
                        QiroIcon {
                            glyph: purchase.modelData.kind === "invoice" ? String.fromCodePoint(0xE8B0) : String.fromCodePoint(0xEA12)
                            color: purchase.modelData.kind === "invoice" ? Theme.customers.invoiceAmber : Theme.accent
                        }
                        // The texts fill the column, so that the column takes
                        // the row's free width and the amount sits at its end.
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            QiroText { Layout.fillWidth: true; elide: Text.ElideRight; text: purchase.modelData.title; textStyle: Theme.label }
                            QiroText { Layout.fillWidth: true; elide: Text.ElideRight; text: purchase.modelData.dateLine; textStyle: Theme.caption; color: Theme.grey }
                        }
                        QiroText {
                            objectName: "profilePurchaseAmount"
                            text: purchase.modelData.amountText
                            textStyle: Theme.currency(15)
                            font.strikeout: purchase.modelData.cancelled
                        }
                    }
                }
            }
        }

        // Credit
        Item {
            QiroEmptyState {
                objectName: "profileCreditLocked"
                anchors.fill: parent
                visible: !profile.canViewCredit
                icon: String.fromCodePoint(0xE897)
                title: screen.texts.custNoPermission
                message: screen.texts.custViewCreditDenied
            }
            QiroLoading { anchors.centerIn: parent; visible: profile.canViewCredit && profile.creditsLoading }
            QiroEmptyState {
                objectName: "profileNoCredits"
                anchors.fill: parent
                visible: profile.canViewCredit && !profile.creditsLoading && profile.creditCount === 0
                title: screen.texts.custNoCreditHistory
                message: screen.texts.custTapToRecord
            }
            ListView {
                id: creditList
                objectName: "profileCredits"
                anchors.fill: parent
                anchors.margins: Theme.space.md
                visible: profile.canViewCredit && profile.creditCount > 0
                clip: true
                spacing: Theme.space.sm
                model: profile.credits
                bottomMargin: profileFab.height + 2 * Theme.space.lg  // the last row clear of the button
                delegate: QiroListItem {
                    id: creditRow
                    required property string creditId
                    required property string title
                    required property bool settled
                    required property string amountText
                    required property string dateText
                    required property string origText
                    objectName: "profileCredit_" + index
                    required property int index
                    width: creditList.width
                    tappable: !settled
                    onTap: profile.openCredit(creditId)
                    RowLayout {
                        width: parent.width
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            RowLayout {
                                Layout.fillWidth: true
                                QiroText { Layout.fillWidth: true; text: creditRow.title; textStyle: Theme.label; elide: Text.ElideRight }
                                QiroTag { visible: creditRow.settled; label: screen.texts.custFilterSettled; color: Theme.success }
                                QiroText { visible: !creditRow.settled; text: creditRow.amountText; textStyle: Theme.currency(15) }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                QiroText { Layout.fillWidth: true; text: creditRow.dateText; textStyle: Theme.mono(12); color: Theme.grey }
                                QiroText { text: creditRow.origText; textStyle: Theme.caption; color: Theme.grey }
                            }
                        }
                        QiroIcon {
                            visible: !creditRow.settled
                            glyph: String.fromCodePoint(0xE5CC)
                            size: Theme.size.smallIcon
                            color: Theme.grey
                        }
                    }
                }
            }
        }

        // Change IOUs
        Item {
            QiroLoading { anchors.centerIn: parent; visible: profile.iousLoading }
            QiroEmptyState {
                objectName: "profileNoIous"
                anchors.fill: parent
                visible: !profile.iousLoading && profile.iouCount === 0
                title: screen.texts.custNoIous
                message: screen.texts.custTapToIssue
            }
            ListView {
                id: iouList
                objectName: "profileIous"
                anchors.fill: parent
                anchors.margins: Theme.space.md
                visible: profile.iouCount > 0
                clip: true
                spacing: Theme.space.sm
                model: profile.ious
                bottomMargin: profileFab.height + 2 * Theme.space.lg  // the last row clear of the button
                delegate: QiroListItem {
                    id: iouRow
                    required property string iouId
                    required property string code
                    required property string amountText
                    required property bool settled
                    required property string lineText
                    width: iouList.width
                    tappable: !settled
                    onTap: profile.openIou(iouId, code)
                    RowLayout {
                        width: parent.width
                        ColumnLayout {
                            Layout.fillWidth: true
                            RowLayout {
                                Layout.fillWidth: true
                                QiroText { Layout.fillWidth: true; text: iouRow.code; textStyle: Theme.mono(Theme.customers.codeSize) }
                                QiroText {
                                    text: iouRow.amountText
                                    textStyle: Theme.currency(15, iouRow.settled ? Theme.customers.mutedGrey : Theme.accent)
                                    font.strikeout: iouRow.settled
                                }
                            }
                            QiroText { text: iouRow.lineText; textStyle: Theme.caption; color: Theme.grey }
                        }
                        QiroIcon {
                            visible: !iouRow.settled
                            glyph: String.fromCodePoint(0xE5CC)
                            size: Theme.size.smallIcon
                            color: Theme.grey
                        }
                    }
                }
            }
        }
    }

    QiroButton {
        id: profileFab
        objectName: "profileFab"
        visible: profile.found && ((screen.tab === 2 && profile.canRecordCredit) || screen.tab === 3)
        anchors { right: parent.right; bottom: parent.bottom; margins: Theme.space.lg }
        width: implicitWidth
        label: screen.tab === 2 ? screen.texts.custAddCredit : screen.texts.custIssueIou
        icon: Icons.add
        onPressed: {
            Haptics.medium()
            if (screen.tab === 2) profile.addCredit()
            else profile.issueIou()
        }
    }

    EditCustomerSheet {
        id: editSheet
        parent: T.Overlay.overlay
        errorText: profile.editError
        onSave: (name, phone, email, address, birthday) => profile.saveProfile(name, phone, email, address, birthday)
    }
}
