import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Particles
import Qiro.Bloc
import Qiro.Design
import Qiro.Pos

// The sale is done: a short celebration, the grand total, the item count and
// whether the sale reached the server, then the follow-ups. The route gives
// the sale's figures; the state does the rest.
Item {
    id: screen
    objectName: "saleCompletedScreen"

    property string saleId: ""
    property var totalAmount: 0
    property var subtotal: 0
    property var discountAmount: 0
    property var itemCount: 0
    property var timestamp
    property var customerName: null
    property var texts: AppTexts.current
    property bool french: LocaleCubit.french
    readonly property alias completedState: done

    SaleCompletedState {
        id: done
        objectName: "saleCompletedState"
        french: screen.french
        saleId: screen.saleId
        totalAmount: Number(screen.totalAmount)
        itemCount: Number(screen.itemCount)
        timestamp: screen.timestamp instanceof Date ? screen.timestamp : new Date()
        customerName: screen.customerName === null || screen.customerName === undefined ? "" : screen.customerName
        onMessage: (text, tone) => SnackBar.show(screen, text, tone === "error" ? Theme.error : Theme.success)
    }

    Component.onCompleted: Haptics.heavy()

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: Math.max(column.implicitHeight + 2 * Theme.size.pageMargin, height)
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(scroll.width - 2 * Theme.size.pageMargin, Theme.size.content)
            x: (scroll.width - width) / 2
            y: Math.max(Theme.size.pageMargin, (scroll.height - implicitHeight) / 2)
            spacing: Theme.space.md

            // 1. The check mark, scaling in.
            Rectangle {
                objectName: "saleDoneCheck"
                Layout.alignment: Qt.AlignHCenter
                width: Theme.saleDone.checkCircle
                height: width
                radius: width / 2
                color: Qt.rgba(Theme.success.r, Theme.success.g, Theme.success.b, Theme.saleDone.chipTint)
                scale: 0
                Component.onCompleted: scale = 1
                Behavior on scale {
                    NumberAnimation { duration: Motion.scaled(Theme.saleDone.checkMs); easing.type: Easing.OutElastic }
                }
                QiroIcon {
                    anchors.centerIn: parent
                    glyph: String.fromCodePoint(0xE86C)
                    size: Theme.saleDone.checkIcon
                    color: Theme.success
                    variant: "rounded"
                }
            }

            // 2-3. Title and time.
            QiroText {
                objectName: "saleDoneTitle"
                Layout.alignment: Qt.AlignHCenter
                text: screen.texts.saleDoneTitle
                textStyle: Theme.heading2
            }
            QiroText {
                objectName: "saleDoneTime"
                Layout.alignment: Qt.AlignHCenter
                text: done.timeText
                textStyle: Theme.bodyMedium
                color: Theme.saleDone.chipGrey
            }

            // 4-5. The total card with its chips.
            QiroCard {
                objectName: "saleDoneTotalCard"
                Layout.fillWidth: true
                accentColor: Theme.success

                ColumnLayout {
                    id: cardColumn
                    width: parent.width
                    spacing: Theme.space.sm
                    QiroText {
                        Layout.alignment: Qt.AlignHCenter
                        text: screen.texts.saleDoneGrandTotal
                        textStyle: Theme.bodyMedium
                        color: Theme.saleDone.chipGrey
                    }
                    QiroText {
                        objectName: "saleDoneTotal"
                        Layout.alignment: Qt.AlignHCenter
                        text: done.totalText
                        textStyle: Theme.style(Theme.fontHeading, Theme.saleDone.totalSize, Font.Bold, 1.1)
                    }
                    Flow {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: cardColumn.width
                        spacing: Theme.space.sm
                        SaleDoneChip {
                            objectName: "saleDoneItems"
                            glyph: String.fromCodePoint(0xF1CC)
                            caption: done.itemsText
                        }
                        SaleDoneChip {
                            objectName: "saleDoneSyncChip"
                            visible: done.syncState !== ""
                            glyph: done.syncState === "synced" ? Icons.cloudDone : Icons.cloudOff
                            caption: done.syncState === "synced" ? screen.texts.saleDoneSynced : screen.texts.saleDoneOffline
                            tone: done.syncState === "synced" ? Theme.success : Theme.warning
                        }
                    }
                }
            }

            // 6-10. The follow-ups.
            QiroButton {
                objectName: "saleDoneNewSale"
                Layout.fillWidth: true
                label: screen.texts.saleDoneNewSale
                onPressed: done.newSale()
            }
            QiroButton {
                objectName: "saleDoneShare"
                Layout.fillWidth: true
                label: screen.texts.saleDoneShare
                icon: String.fromCodePoint(0xE8B0)
                isOutlined: true
                isLoading: done.sharing
                onPressed: done.shareReceipt()
            }
            QiroButton {
                objectName: "saleDoneDashboard"
                Layout.fillWidth: true
                visible: done.showDashboardButton
                label: screen.texts.saleDoneDashboard
                icon: String.fromCodePoint(0xE871)
                color: Theme.saleDone.dashboardDark
                onPressed: done.backToDashboard()
            }
            QiroButton {
                objectName: "saleDoneIou"
                Layout.fillWidth: true
                label: screen.texts.saleDoneIou
                icon: String.fromCodePoint(0xE25C)
                isOutlined: true
                onPressed: done.issueChangeIou()
            }
            QiroButton {
                objectName: "saleDoneCredit"
                Layout.fillWidth: true
                visible: done.showCreditButton
                label: screen.texts.saleDoneCredit
                icon: String.fromCodePoint(0xE850)
                color: Theme.saleDone.creditAmber
                isOutlined: true
                onPressed: done.recordCredit()
            }
        }
    }

    // The confetti burst over the top centre, for its few seconds.
    ParticleSystem {
        id: confetti
        anchors.fill: parent
        running: true
    }
    Repeater {
        model: Theme.saleDone.confettiColours
        delegate: Item {
            required property var modelData
            ImageParticle {
                system: confetti
                groups: ["c" + modelData]
                source: "qrc:///particleresources/glowdot.png"
                color: modelData
                colorVariation: 0
                rotationVariation: 180
            }
            Emitter {
                system: confetti
                group: "c" + modelData
                x: screen.width / 2
                y: 0
                emitRate: Theme.saleDone.confettiPerBurst * 1000 / Theme.saleDone.confettiBurstMs / Theme.saleDone.confettiColours.length
                maximumEmitted: Theme.saleDone.confettiPerBurst * 8
                lifeSpan: Theme.saleDone.confettiLifeMs
                size: Theme.saleDone.confettiSize
                enabled: true
                velocity: AngleDirection { angleVariation: 180; magnitude: Theme.saleDone.confettiSpeed; magnitudeVariation: Theme.saleDone.confettiSpeed / 2 }
                acceleration: PointDirection { y: Theme.saleDone.confettiGravity }
                Timer {
                    interval: Theme.saleDone.confettiMs
                    running: true
                    onTriggered: parent.enabled = false
                }
            }
        }
    }
}
