import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Customers

// Every customer of the current store with what each owes, searchable by
// name or phone; a row opens the customer's profile.
Item {
    id: screen
    objectName: "customersListScreen"

    property var texts: AppTexts.current
    readonly property alias listState: customers

    CustomersListState {
        id: customers
        objectName: "customersListState"
        french: LocaleCubit.french
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    QiroLoading {
        anchors.centerIn: parent
        visible: !customers.hasStore
    }

    ColumnLayout {
        visible: customers.hasStore
        anchors { top: parent.top; bottom: parent.bottom; topMargin: Theme.space.sm }
        x: RouterViews.contentInset(screen.width, Theme.customers.contentWidth)
        width: screen.width - 2 * x
        spacing: Theme.space.smd

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.customers.appBarHeight
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "customersBack"
                canGoBack: !RouterViews.isWide(screen.width) && Router.canPopPage()
                visible: canGoBack
                onPressed: Router.popPage()
            }
            QiroText { Layout.fillWidth: true; text: screen.texts.custCustomers; textStyle: Theme.heading3 }
        }

        QiroTextField {
            objectName: "customersSearch"
            Layout.fillWidth: true
            hint: screen.texts.custSearch
            icon: String.fromCodePoint(0xE8B6)
            onTextEdited: text => customers.query = text
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            QiroLoading {
                anchors.centerIn: parent
                visible: customers.loading
            }
            QiroText {
                objectName: "customersEmpty"
                anchors.centerIn: parent
                visible: !customers.loading && customers.count === 0
                text: screen.texts.custNoCustomers
                color: Theme.grey
            }
            ListView {
                id: list
                objectName: "customersList"
                anchors.fill: parent
                visible: !customers.loading && customers.count > 0
                clip: true
                spacing: Theme.space.sm
                model: customers.customers
                Basic.ScrollBar.vertical: Basic.ScrollBar {}
                delegate: QiroCard {
                    id: card
                    required property string customerId
                    required property string name
                    required property string phone
                    required property bool hasDebt
                    required property string debtText
                    required property string letter
                    objectName: "customerRow_" + name
                    width: list.width
                    TapHandler { onTapped: customers.openCustomer(card.customerId) }
                    RowLayout {
                        width: parent.width
                        spacing: Theme.space.smd
                        Rectangle {
                            width: 2 * Theme.customers.avatarRadius
                            height: width
                            radius: width / 2
                            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.customers.avatarTint)
                            QiroText {
                                anchors.centerIn: parent
                                text: card.letter
                                textStyle: Theme.label
                                color: Theme.accent
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            QiroText {
                                Layout.fillWidth: true
                                text: card.name
                                textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                                elide: Text.ElideRight
                            }
                            QiroText { visible: card.phone !== ""; text: card.phone; textStyle: Theme.caption; color: Theme.grey }
                        }
                        QiroText { visible: card.hasDebt; text: card.debtText; textStyle: Theme.label; color: Theme.error }
                        QiroIcon { glyph: String.fromCodePoint(0xE5CC); size: Theme.size.smallIcon; color: Theme.grey }
                    }
                }
            }
        }
    }
}
