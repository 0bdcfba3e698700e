import QtQuick
import QtQuick.Controls
import Qiro.Design
import Qiro.Bloc
import Qiro.Dashboard

// The store picker: the stores of the store state, each with its category
// icon, name and city, a check on the current one and a spinner on the one
// being switched to; "Create New Store" below. While a switch runs the rows
// are dimmed and do not react.
Popup {
    id: sheet

    required property DashboardScreenState screen

    modal: true
    padding: 0
    width: Math.min(parent ? parent.width : 0, Theme.size.sheetMaxWidth)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    height: Math.min(content.implicitHeight + Theme.space.lg, parent ? parent.height * 0.8 : 0)

    background: Rectangle {
        color: Theme.bottomSheet.color
        radius: Theme.bottomSheet.radius
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: Theme.bottomSheet.radius
            color: parent.color
        }
    }

    Connections {
        target: sheet.screen
        function onPickerDone() { sheet.close() }
    }

    Column {
        id: content
        width: sheet.width
        topPadding: Theme.space.smd
        spacing: Theme.space.sm

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: DashboardTheme.handleWidth
            height: DashboardTheme.handleHeight
            radius: height / 2
            color: Theme.line
        }
        QiroText {
            x: Theme.space.lg
            text: AppTexts.current.dashboardPickerTitle
            textStyle: Theme.heading3
            color: Theme.textOnSurface
        }
        Repeater {
            model: sheet.screen.pickerStores
            delegate: Item {
                id: storeRow
                required property var modelData
                objectName: "pickerStore_" + modelData.id
                width: content.width
                height: Theme.size.sheetRow + Theme.space.sm
                property real shown: 0
                opacity: shown * (sheet.screen.switching && !modelData.target ? DashboardTheme.dimmed : 1)
                transform: Translate { x: (1 - storeRow.shown) * Theme.entranceLift }
                Behavior on opacity { NumberAnimation { duration: Motion.scaled(DashboardTheme.dimMs) } }
                NumberAnimation on shown { from: 0; to: 1; duration: Motion.scaled(DashboardTheme.rowEntranceMs) }

                Row {
                    x: Theme.space.lg
                    width: parent.width - 2 * Theme.space.lg
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.space.row
                    QiroIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: storeRow.modelData.glyph
                        size: DashboardTheme.pickerIcon
                        color: Theme.accent
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - DashboardTheme.pickerIcon - Theme.size.icon - 2 * parent.spacing
                        QiroText {
                            width: parent.width
                            text: storeRow.modelData.name
                            textStyle: Theme.label
                            color: Theme.textOnSurface
                            elide: Text.ElideRight
                        }
                        QiroText {
                            width: parent.width
                            text: storeRow.modelData.city
                            textStyle: Theme.caption
                            color: Theme.grey
                        }
                    }
                    Item {
                        width: Theme.size.icon
                        height: Theme.size.icon
                        anchors.verticalCenter: parent.verticalCenter
                        BusyIndicator {
                            anchors.centerIn: parent
                            visible: storeRow.modelData.target
                            running: visible
                            width: DashboardTheme.spinner
                            height: DashboardTheme.spinner
                        }
                        QiroIcon {
                            anchors.centerIn: parent
                            visible: !storeRow.modelData.target && storeRow.modelData.current
                            glyph: "\ue5ca"
                            size: Theme.size.icon
                            color: Theme.accent
                        }
                    }
                }
                TapHandler {
                    enabled: !sheet.screen.switching
                    onTapped: {
                        Haptics.selection()
                        sheet.screen.pickStore(storeRow.modelData.id)
                    }
                }
            }
        }
        Rectangle {
            x: Theme.space.lg
            width: parent.width - 2 * Theme.space.lg
            height: Theme.divider.thickness
            color: Theme.divider.color
        }
        Item {
            objectName: "pickerCreate"
            width: content.width
            height: Theme.size.sheetRow
            opacity: sheet.screen.switching ? DashboardTheme.dimmed : 1
            Row {
                x: Theme.space.lg
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space.row
                QiroIcon { glyph: Icons.add; size: DashboardTheme.pickerIcon; color: Theme.accent }
                QiroText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppTexts.current.dashboardPickerCreate
                    textStyle: Theme.label
                    color: Theme.accent
                }
            }
            TapHandler {
                enabled: !sheet.screen.switching
                onTapped: sheet.screen.createStore()
            }
        }
    }
}
