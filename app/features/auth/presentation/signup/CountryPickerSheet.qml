import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design

// The country picker: a modal sheet rising from the bottom of the window,
// top corners rounded (24), one row per country (flag, English name, dial
// code) with 16 above and below the list; no title, no search. Rows fade in
// while sliding in sideways from 4 % of their width (250 ms). A tap on a row
// emits `picked(index)` and closes the sheet; closing it otherwise (a tap
// outside, Escape) picks nothing. It spans the bottom of the item it is
// declared in (the screen).
Basic.Popup {
    id: sheet
    objectName: "countryPickerSheet"

    // [{dialCode, flag, name}]
    required property var countries

    signal picked(int index)

    modal: true
    dim: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 400
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: Theme.space.md
    bottomPadding: Theme.space.md

    background: Rectangle {
        color: Theme.bottomSheet.color
        radius: Theme.bottomSheet.radius
        // Square bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.bottomSheet.radius
            color: parent.color
        }
    }

    onOpened: Haptics.light()

    contentItem: Column {
        Repeater {
            model: sheet.countries

            QiroPressable {
                id: row
                required property var modelData
                required property int index
                objectName: "country" + index
                width: sheet.width
                height: Theme.size.sheetRow
                property real enter: 0
                opacity: enter
                transform: Translate { x: (1 - row.enter) * 0.04 * row.width }
                NumberAnimation on enter {
                    running: sheet.opened
                    from: 0
                    to: 1
                    duration: Motion.scaled(Theme.duration.backEntrance)
                }
                onTapped: {
                    sheet.picked(row.index)
                    sheet.close()
                }

                Item {
                    width: row.width
                    height: row.height

                    QiroText {
                        id: flag
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.space.lg
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.flag
                        textStyle: Theme.flag(24)
                    }
                    QiroText {
                        anchors.left: flag.right
                        anchors.leftMargin: Theme.space.md
                        anchors.right: dial.left
                        anchors.rightMargin: Theme.space.md
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: row.modelData.name
                        textStyle: Theme.bodyMedium
                    }
                    QiroText {
                        id: dial
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.space.lg
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.dialCode
                        textStyle: Theme.mono(14)
                    }
                }
            }
        }
    }
}
