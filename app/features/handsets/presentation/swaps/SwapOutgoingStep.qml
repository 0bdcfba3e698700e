import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Handsets

// Step 1 of the swap: the store's in-stock units as choice cards, or a way
// to add a phone when there are none.
Item {
    id: step
    objectName: "swapOutgoingStep"

    required property var swapState
    required property var texts

    QiroLoading {
        anchors.centerIn: parent
        visible: step.swapState.loading
        size: Theme.size.loader
    }

    ColumnLayout {
        objectName: "noUnits"
        anchors.centerIn: parent
        width: parent.width
        visible: !step.swapState.loading && step.swapState.units.length === 0
        spacing: Theme.space.sm
        QiroIcon {
            Layout.alignment: Qt.AlignHCenter
            glyph: "\ue8d4"   // swap_horiz
            variant: "rounded"
            size: Theme.swap.emptyIcon
            color: Theme.alpha(Theme.grey, Theme.swap.emptyIconAlpha)
        }
        QiroText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: step.texts.swapNoUnitsTitle
            textStyle: Theme.heading4
        }
        QiroText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: step.texts.swapNoUnitsBody
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
        QiroButton {
            objectName: "addPhoneButton"
            Layout.alignment: Qt.AlignHCenter
            label: step.texts.swapAddPhone
            isOutlined: true
            onPressed: Router.pushTo("/add-product")
        }
    }

    ListView {
        id: list
        objectName: "unitList"
        anchors.fill: parent
        visible: !step.swapState.loading && step.swapState.units.length > 0
        clip: true
        spacing: Theme.swap.cardGap
        model: step.swapState.units
        header: QiroText {
            width: list.width
            bottomPadding: Theme.space.sm
            text: step.texts.swapChooseFromStock
            textStyle: Theme.label
            color: Theme.grey
        }
        delegate: QiroPressable {
            id: card
            required property var modelData
            required property int index
            objectName: "unit_" + modelData.id
            width: ListView.view.width
            implicitHeight: row.implicitHeight + 2 * Theme.space.md
            pressedScale: Theme.swap.cardPressedScale
            haptic: true
            onTapped: step.swapState.selectUnit(modelData.id)

            opacity: 0
            transform: Translate {
                id: lift
                y: card.height * Theme.swap.cardSlide
                Behavior on y { NumberAnimation { duration: Motion.scaled(Theme.swap.cardSlideIn); easing.type: Easing.OutCubic } }
            }
            Component.onCompleted: { opacity = 1; lift.y = 0 }
            Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.swap.cardFade) } }

            Rectangle {
                anchors.fill: parent
                radius: Theme.radius.tile
                color: card.modelData.selected
                       ? Theme.alpha(Theme.accent, Theme.dark ? Theme.swap.selectedAlphaDark : Theme.swap.selectedAlpha)
                       : Theme.surface
                border.width: card.modelData.selected ? Theme.swap.selectedBorder : Theme.size.hairline
                border.color: card.modelData.selected ? Theme.alpha(Theme.accent, Theme.swap.selectedBorderAlpha) : Theme.line
                Behavior on color { ColorAnimation { duration: Motion.scaled(Theme.swap.cardChange) } }
            }
            RowLayout {
                id: row
                anchors.fill: parent
                anchors.margins: Theme.space.md
                spacing: Theme.space.smd
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.space.xxs
                    QiroText {
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: card.modelData.title
                        textStyle: Theme.label
                    }
                    QiroText {
                        visible: card.modelData.imei.length > 0
                        text: card.modelData.imei
                        textStyle: Theme.caption
                        color: Theme.grey
                    }
                }
                QiroText {
                    text: card.modelData.priceText
                    textStyle: Theme.label
                    color: card.modelData.selected ? Theme.accent : Theme.textColor
                }
            }
        }
    }
}
