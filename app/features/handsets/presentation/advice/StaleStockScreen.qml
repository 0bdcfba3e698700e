import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Handsets

// "Sitting too long" (route /stale-stock): the threshold picker, the money
// tied up, and one card per stale handset with its suggested price and the
// two actions. Without the right to manage stock, a lock panel instead.
Rectangle {
    id: screen
    objectName: "staleStockScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    property alias staleState: stale

    StaleStockState {
        id: stale
        objectName: "staleStockState"
        onPriceUpdated: SnackBar.show(screen, SnackBar.key("adviceStalePriceUpdated"), Theme.success)
    }

    function availableText(n) {
        return n === 1 ? texts.adviceOneAvailable : n + texts.adviceManyAvailable
    }

    ColumnLayout {
        id: column
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * Theme.space.md, Theme.stockAdvice.maxWidth)
        spacing: Theme.space.smd

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "staleTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: screen.texts.adviceStaleTitle
                textStyle: Theme.appBar.title
            }
        }

        // The lock panel.
        ColumnLayout {
            objectName: "lockPanel"
            visible: !stale.allowed
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.space.sm
            Item { Layout.fillHeight: true }
            QiroIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: "\ue897"   // lock
                variant: "rounded"
                size: Theme.size.heroIcon
                color: Theme.grey
            }
            QiroText {
                Layout.alignment: Qt.AlignHCenter
                text: screen.texts.adviceNoPermissionTitle
                textStyle: Theme.heading4
            }
            QiroText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.adviceNoPermissionBody
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            Item { Layout.fillHeight: true }
        }

        QiroLoading {
            objectName: "staleLoading"
            visible: stale.allowed && stale.loading
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.space.xxl
            size: Theme.size.loader
        }
        Item { visible: stale.allowed && stale.loading; Layout.fillHeight: true }

        ListView {
            id: list
            objectName: "staleList"
            visible: stale.allowed && !stale.loading
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.stockAdvice.cardGap
            model: stale.items
            // Pull to refresh: a pull past the top reloads.
            onDragEnded: if (contentY < -Theme.space.xxxl) stale.refresh()

            header: ColumnLayout {
                width: list.width
                spacing: Theme.space.smd
                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.adviceStaleIntro
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }
                RowLayout {
                    objectName: "thresholdPicker"
                    spacing: Theme.space.sm
                    QiroText { text: screen.texts.adviceStaleAfter; textStyle: Theme.label; color: Theme.grey }
                    Repeater {
                        model: stale.thresholds
                        delegate: QiroPressable {
                            id: chip
                            required property var modelData
                            readonly property bool selected: modelData === stale.threshold
                            objectName: "threshold_" + modelData
                            implicitWidth: chipText.implicitWidth + 2 * Theme.space.smd
                            implicitHeight: chipText.implicitHeight + 2 * Theme.space.xs
                            onTapped: stale.pickThreshold(modelData)
                            Rectangle {
                                anchors.fill: parent
                                radius: Theme.radius.box
                                color: "transparent"
                                border.width: chip.selected ? Theme.size.hairline : 0
                                border.color: Theme.accent
                            }
                            QiroText {
                                id: chipText
                                anchors.centerIn: parent
                                text: chip.modelData
                                textStyle: chip.selected ? Theme.restyle(Theme.label, { weight: Font.Bold }) : Theme.label
                                color: chip.selected ? Theme.accent : Theme.grey
                            }
                        }
                    }
                }
                // The money tied up.
                Rectangle {
                    objectName: "tiedUpCard"
                    visible: stale.count > 0
                    Layout.fillWidth: true
                    implicitHeight: tiedUp.implicitHeight + 2 * Theme.space.md
                    radius: Theme.radius.box
                    color: Theme.alpha(Theme.warning, Theme.stockAdvice.tintAlpha)
                    border.width: Theme.size.hairline
                    border.color: Theme.alpha(Theme.warning, Theme.stockAdvice.borderAlpha)
                    ColumnLayout {
                        id: tiedUp
                        anchors.fill: parent
                        anchors.margins: Theme.space.md
                        spacing: Theme.space.xs
                        RowLayout {
                            spacing: Theme.space.sm
                            QiroIcon { glyph: "\ue88b"; variant: "rounded"; size: Theme.size.smallIcon; color: Theme.warning } // hourglass_empty
                            QiroText { text: screen.texts.adviceStaleTiedUp; textStyle: Theme.label; color: Theme.warning }
                        }
                        QiroText {
                            objectName: "tiedUpAmount"
                            property real shown: 0
                            // The code is read first so the text follows a
                            // change of currency, not only of the amount.
                            text: QiroCurrencyContext.currencyCode, stale.tiedUpText(shown)
                            textStyle: Theme.stockAdvice.bigAmount
                            color: Theme.warning
                            Component.onCompleted: shown = Qt.binding(function() { return stale.tiedUp })
                            Behavior on shown {
                                NumberAnimation { duration: Motion.scaled(Theme.stockAdvice.countUp); easing.type: Easing.OutCubic }
                            }
                        }
                        QiroText {
                            objectName: "tiedUpCount"
                            text: screen.availableText(stale.count)
                            textStyle: Theme.bodySmall
                            color: Theme.grey
                        }
                    }
                }
                // Nothing stale.
                ColumnLayout {
                    objectName: "staleEmpty"
                    visible: stale.count === 0
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.space.xxl
                    spacing: Theme.space.sm
                    QiroIcon {
                        Layout.alignment: Qt.AlignHCenter
                        glyph: "\ue86c"   // check_circle
                        variant: "rounded"
                        size: Theme.size.heroIcon
                        color: Theme.success
                    }
                    QiroText {
                        Layout.alignment: Qt.AlignHCenter
                        text: screen.texts.adviceStaleEmptyTitle
                        textStyle: Theme.heading4
                    }
                    QiroText {
                        objectName: "staleEmptyMessage"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: screen.texts.adviceStaleEmptyBefore + stale.threshold + screen.texts.adviceStaleEmptyAfter
                        textStyle: Theme.bodyMedium
                        color: Theme.grey
                    }
                }
                Item { implicitHeight: Theme.space.xs }
            }

            delegate: StaleCard {
                required property var modelData
                width: ListView.view.width
                item: modelData
                texts: screen.texts
                onKeep: stale.keep(modelData.unitId)
                onDrop: stale.drop(modelData.unitId)
            }
        }
    }
}
