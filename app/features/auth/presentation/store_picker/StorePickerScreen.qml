import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// The store picker (routes /store-picker and /stores): "Choose a store", one
// card per store, "Create New Store", and while a switch runs a dark layer
// with a loader over everything. No back control. The content column is at
// most 480 wide and centred.
Item {
    id: screen
    objectName: "storePickerScreen"

    property var texts: AppTexts.current

    StorePickerState { id: picker; objectName: "signInState" }

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffold
    }

    ColumnLayout {
        width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.space.xxl
        anchors.bottomMargin: Theme.space.lg
        spacing: Theme.space.lg

        QiroText {
            objectName: "storePickerTitle"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signInChooseStore
            textStyle: Theme.heading1
        }

        ListView {
            id: list
            objectName: "storeList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.space.smd
            model: picker.stores
            interactive: contentHeight > height

            delegate: QiroPressable {
                id: card
                required property var modelData
                required property int index
                objectName: "storeCard_" + modelData.id
                width: ListView.view.width
                haptic: true
                enabled: !picker.switching
                onTapped: picker.pick(modelData.id)

                property real enter: 0
                opacity: enter
                NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutCubic }

                Rectangle {
                    width: card.width
                    height: cardRow.implicitHeight + 2 * Theme.listItem.padding
                    radius: Theme.card.radius
                    color: Theme.card.color
                    border.width: Theme.card.borderWidth
                    border.color: Theme.card.border
                    transform: Translate { y: (1 - card.enter) * Theme.entranceSlide * height }

                    RowLayout {
                        id: cardRow
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.margins: Theme.listItem.padding
                        spacing: Theme.space.row

                        QiroIcon {
                            glyph: card.modelData.icon
                            size: Theme.size.largeIcon
                            color: Theme.accent
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            QiroText {
                                objectName: "storeName"
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: card.modelData.name
                                textStyle: Theme.heading4
                            }
                            QiroText {
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: card.modelData.city
                                textStyle: Theme.bodySmall
                                color: Theme.grey
                            }
                            QiroText {
                                objectName: "lastActive"
                                visible: card.modelData.lastActive !== ""
                                text: card.modelData.lastActive
                                textStyle: Theme.caption
                                color: Theme.grey
                            }
                        }
                        Item {
                            implicitWidth: Theme.size.icon
                            implicitHeight: Theme.size.icon
                            QiroLoading {
                                anchors.centerIn: parent
                                visible: card.modelData.selected
                                size: Theme.size.smallIcon
                            }
                            QiroIcon {
                                anchors.centerIn: parent
                                visible: !card.modelData.selected
                                glyph: "\ue5cc"   // chevron_right
                                variant: "rounded"
                                size: Theme.size.icon
                                color: Theme.grey
                            }
                        }
                    }
                }
            }
        }

        QiroButton {
            objectName: "createStoreButton"
            label: screen.texts.signInCreateStore
            isOutlined: true
            icon: Icons.add
            enabled: !picker.switching
            onPressed: picker.createStore()
        }
    }

    Rectangle {
        objectName: "switchingOverlay"
        anchors.fill: parent
        color: Theme.alpha(QiroPalette.black, 0.35)
        visible: opacity > 0
        opacity: picker.switching ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.duration.fade) } }

        // Takes every tap while shown.
        MouseArea { anchors.fill: parent; enabled: parent.visible }

        QiroLoading {
            anchors.centerIn: parent
            size: Theme.size.loader
        }
    }
}
