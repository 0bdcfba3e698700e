import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// A month-by-month date picker: open it with show(initial, first, last);
// "OK" emits picked(date) with the day chosen, "Cancel", a tap outside or
// Escape emit nothing. Months and years step within first..last; a day
// outside that range cannot be chosen.
Basic.Popup {
    id: dialog

    property var texts
    property date firstDate: new Date(2000, 0, 1)
    property date lastDate: new Date(2040, 0, 1)
    property date chosen: new Date()
    property int year: chosen.getFullYear()
    property int month: chosen.getMonth()

    signal picked(date day)

    function show(initial, first, last) {
        firstDate = first
        lastDate = last
        chosen = initial
        year = initial.getFullYear()
        month = initial.getMonth()
        open()
    }
    function dayKey(d) { return d.getFullYear() * 10000 + d.getMonth() * 100 + d.getDate() }
    function inRange(d) { return dayKey(d) >= dayKey(firstDate) && dayKey(d) <= dayKey(lastDate) }
    function step(months) {
        const next = new Date(year, month + months, 1)
        const lastOfNext = new Date(next.getFullYear(), next.getMonth() + 1, 0)
        if (dayKey(lastOfNext) < dayKey(firstDate) || dayKey(next) > dayKey(lastDate))
            return
        year = next.getFullYear()
        month = next.getMonth()
    }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: CategoryStyle.input.dialogWidth
    padding: Theme.space.md
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside

    background: Rectangle {
        color: Theme.dark ? CategoryStyle.sheetDark : CategoryStyle.sheetLight
        radius: Theme.radius.tile
    }

    contentItem: ColumnLayout {
        spacing: Theme.space.sm
        QiroText {
            text: dialog.texts ? dialog.texts.catDatePick : ""
            textStyle: Theme.label
            color: Theme.grey
        }
        QiroText {
            objectName: "datePickerChosen"
            text: Qt.formatDate(dialog.chosen, "d MMM yyyy")
            textStyle: Theme.heading3
        }
        RowLayout {
            Layout.fillWidth: true
            Repeater {
                model: [{ glyph: "\ue020", months: -12, name: "previousYear" },   // fast_rewind
                        { glyph: "\ue408", months: -1, name: "previousMonth" }]   // navigate_before
                delegate: QiroPressable {
                    required property var modelData
                    objectName: modelData.name
                    implicitWidth: CategoryStyle.input.dayCell
                    implicitHeight: CategoryStyle.input.dayCell
                    onTapped: dialog.step(modelData.months)
                    QiroIcon { anchors.centerIn: parent; glyph: modelData.glyph; variant: "rounded"; size: Theme.size.icon }
                }
            }
            QiroText {
                objectName: "datePickerMonth"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Qt.formatDate(new Date(dialog.year, dialog.month, 1), "MMMM yyyy")
                textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
            }
            Repeater {
                model: [{ glyph: "\ue409", months: 1, name: "nextMonth" },        // navigate_next
                        { glyph: "\ue01f", months: 12, name: "nextYear" }]        // fast_forward
                delegate: QiroPressable {
                    required property var modelData
                    objectName: modelData.name
                    implicitWidth: CategoryStyle.input.dayCell
                    implicitHeight: CategoryStyle.input.dayCell
                    onTapped: dialog.step(modelData.months)
                    QiroIcon { anchors.centerIn: parent; glyph: modelData.glyph; variant: "rounded"; size: Theme.size.icon }
                }
            }
        }
        Grid {
            id: days
            Layout.alignment: Qt.AlignHCenter
            columns: 7
            // Weeks start on Monday; 6 rows of 7 days.
            readonly property date start: {
                const first = new Date(dialog.year, dialog.month, 1)
                const offset = (first.getDay() + 6) % 7
                return new Date(dialog.year, dialog.month, 1 - offset)
            }
            Repeater {
                model: 42
                delegate: QiroPressable {
                    id: cell
                    required property int index
                    readonly property date day: new Date(days.start.getFullYear(), days.start.getMonth(), days.start.getDate() + index)
                    readonly property bool inMonth: day.getMonth() === dialog.month
                    readonly property bool selectable: dialog.inRange(day)
                    readonly property bool selected: dialog.dayKey(day) === dialog.dayKey(dialog.chosen)
                    objectName: inMonth ? "day_" + day.getDate() : ""
                    implicitWidth: CategoryStyle.input.dayCell
                    implicitHeight: CategoryStyle.input.dayCell
                    tapEnabled: selectable
                    opacity: selectable ? 1 : 0.3
                    onTapped: {
                        Haptics.selection()
                        dialog.chosen = cell.day
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.width - Theme.space.xs
                        height: width
                        radius: width / 2
                        color: cell.selected ? CategoryStyle.accent : "transparent"
                    }
                    QiroText {
                        anchors.centerIn: parent
                        text: cell.day.getDate()
                        textStyle: Theme.bodyMedium
                        color: cell.selected ? Theme.white : (cell.inMonth ? Theme.textColor : Theme.grey)
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Basic.Button {
                objectName: "dateCancel"
                flat: true
                text: dialog.texts ? dialog.texts.catDateCancel : ""
                onClicked: dialog.close()
            }
            Basic.Button {
                objectName: "dateOk"
                flat: true
                text: dialog.texts ? dialog.texts.catDateOk : ""
                palette.buttonText: CategoryStyle.accent
                onClicked: {
                    const day = dialog.chosen
                    dialog.close()
                    dialog.picked(day)
                }
            }
        }
    }
}
