import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design

// The date picker dialog: a modal month grid between `firstDate` and
// `lastDate` (days outside are greyed and inert), opening on `initialDate`'s
// month with it selected. "OK" emits `picked(year, month, day)` (month 1 to
// 12) and closes; "Cancel", Escape or a tap outside close with nothing. The
// caller passes the button texts and the locale of the day and month names.
// With `startInYears` it opens on the years of the range instead: a year
// tapped shows that year's month grid (the month label toggles between the
// two at any time).
Basic.Popup {
    id: root

    property date firstDate: new Date()
    property date lastDate: new Date()
    property date initialDate: new Date()
    property string cancelText: ""
    property string okText: ""
    property var dayLocale: Qt.locale()
    property bool startInYears: false
    // Whether the years are shown instead of the month grid.
    property bool choosingYear: false

    // The month shown and the day chosen.
    property int shownYear: initialDate.getFullYear()
    property int shownMonth: initialDate.getMonth()  // 0 to 11
    property int chosenYear: initialDate.getFullYear()
    property int chosenMonth: initialDate.getMonth()
    property int chosenDay: initialDate.getDate()

    signal picked(int year, int month, int day)

    function dayKey(y, m, d) { return y * 10000 + m * 100 + d }
    function inRange(y, m, d) {
        const key = dayKey(y, m, d)
        return key >= dayKey(firstDate.getFullYear(), firstDate.getMonth(), firstDate.getDate())
            && key <= dayKey(lastDate.getFullYear(), lastDate.getMonth(), lastDate.getDate())
    }
    function monthKey(y, m) { return y * 12 + m }
    readonly property bool canGoBack: monthKey(shownYear, shownMonth) > monthKey(firstDate.getFullYear(), firstDate.getMonth())
    readonly property bool canGoOn: monthKey(shownYear, shownMonth) < monthKey(lastDate.getFullYear(), lastDate.getMonth())
    // Shows `year`'s month grid on the chosen month, brought inside the
    // range, with the chosen day kept where the month has it.
    function chooseYear(year) {
        let m = chosenMonth
        if (year === firstDate.getFullYear()) m = Math.max(m, firstDate.getMonth())
        if (year === lastDate.getFullYear()) m = Math.min(m, lastDate.getMonth())
        let d = Math.min(chosenDay, new Date(year, m + 1, 0).getDate())
        if (!inRange(year, m, d))
            d = year === firstDate.getFullYear() && m === firstDate.getMonth() ? firstDate.getDate() : lastDate.getDate()
        chosenYear = year
        chosenMonth = m
        chosenDay = d
        shownYear = year
        shownMonth = m
        choosingYear = false
    }
    function moveMonth(step) {
        const k = monthKey(shownYear, shownMonth) + step
        shownYear = Math.floor(k / 12)
        shownMonth = k % 12
    }

    onAboutToShow: {
        page.active = true
        shownYear = initialDate.getFullYear()
        shownMonth = initialDate.getMonth()
        chosenYear = shownYear
        chosenMonth = shownMonth
        chosenDay = initialDate.getDate()
        choosingYear = startInYears
    }

    modal: true
    focus: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    // Centred over the item it is declared in.
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: Theme.datePicker.width
    padding: Theme.datePicker.padding

    background: Rectangle {
        radius: Theme.datePicker.radius
        color: Theme.surface
        border.width: Theme.size.hairline
        border.color: Theme.line
    }

    // The grid is built when the picker first opens rather than with the
    // page that declares it, and kept for later openings.
    contentItem: Loader {
        id: page
        active: false
        sourceComponent: ColumnLayout {
            spacing: Theme.space.sm

            QiroText {
                objectName: "datePickerChosen"
                text: new Date(root.chosenYear, root.chosenMonth, root.chosenDay).toLocaleDateString(root.dayLocale, "d MMMM yyyy")
                textStyle: Theme.heading3
            }

            RowLayout {
                Layout.fillWidth: true
                QiroPressable {
                    objectName: "datePickerPrevious"
                    visible: !root.choosingYear
                    enabled: root.canGoBack
                    opacity: enabled ? 1 : 0.3
                    implicitWidth: Theme.datePicker.cell
                    implicitHeight: Theme.datePicker.cell
                    onTapped: root.moveMonth(-1)
                    QiroIcon { anchors.centerIn: parent; glyph: "\ue5cb"; size: Theme.size.icon; color: Theme.textColor } // chevron_left
                }
                QiroPressable {
                    objectName: "datePickerMonth"
                    Layout.fillWidth: true
                    implicitWidth: monthLabel.implicitWidth
                    implicitHeight: Theme.datePicker.cell
                    onTapped: root.choosingYear = !root.choosingYear
                    QiroText {
                        id: monthLabel
                        anchors.centerIn: parent
                        text: root.dayLocale.standaloneMonthName(root.shownMonth, Locale.LongFormat) + " " + root.shownYear
                        textStyle: Theme.label
                    }
                }
                QiroPressable {
                    objectName: "datePickerNext"
                    visible: !root.choosingYear
                    enabled: root.canGoOn
                    opacity: enabled ? 1 : 0.3
                    implicitWidth: Theme.datePicker.cell
                    implicitHeight: Theme.datePicker.cell
                    onTapped: root.moveMonth(1)
                    QiroIcon { anchors.centerIn: parent; glyph: "\ue5cc"; size: Theme.size.icon; color: Theme.textColor } // chevron_right
                }
            }

            Grid {
                objectName: "datePickerYears"
                visible: root.choosingYear
                Layout.alignment: Qt.AlignHCenter
                columns: 3
                spacing: Theme.space.sm
                Repeater {
                    model: root.lastDate.getFullYear() - root.firstDate.getFullYear() + 1
                    delegate: QiroPressable {
                        id: yearCell
                        required property int index
                        readonly property int year: root.firstDate.getFullYear() + index
                        readonly property bool chosen: year === root.chosenYear
                        objectName: "datePickerYear_" + year
                        implicitWidth: Theme.datePicker.cell * 2
                        implicitHeight: Theme.datePicker.cell
                        onTapped: root.chooseYear(year)
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: yearCell.chosen ? Theme.datePicker.selectedFill : "transparent"
                        }
                        QiroText {
                            anchors.centerIn: parent
                            text: yearCell.year
                            textStyle: Theme.bodyMedium
                            color: yearCell.chosen ? Theme.datePicker.selectedText : Theme.textColor
                        }
                    }
                }
            }

            Basic.DayOfWeekRow {
                visible: !root.choosingYear
                Layout.fillWidth: true
                locale: root.dayLocale
                delegate: QiroText {
                    required property string shortName
                    horizontalAlignment: Text.AlignHCenter
                    text: shortName
                    textStyle: Theme.labelSmall
                    color: Theme.grey
                }
            }

            Basic.MonthGrid {
                id: grid
                objectName: "datePickerGrid"
                visible: !root.choosingYear
                Layout.fillWidth: true
                // Six weeks of cells: the grid reports no height of its own.
                Layout.preferredHeight: 6 * Theme.datePicker.cell
                locale: root.dayLocale
                year: root.shownYear
                month: root.shownMonth
                // The grid takes the pointer itself: a cell's own handler never
                // sees the tap.
                onClicked: (date) => {
                    if (date.getMonth() !== grid.month || !root.inRange(date.getFullYear(), date.getMonth(), date.getDate()))
                        return
                    root.chosenYear = date.getFullYear()
                    root.chosenMonth = date.getMonth()
                    root.chosenDay = date.getDate()
                }
                delegate: Item {
                    id: cell
                    required property int day
                    required property int month
                    required property int year
                    readonly property bool inMonth: month === grid.month
                    readonly property bool usable: inMonth && root.inRange(year, month, day)
                    readonly property bool chosen: year === root.chosenYear && month === root.chosenMonth
                                                   && day === root.chosenDay
                    objectName: inMonth ? "datePickerDay_" + day : ""
                    implicitHeight: Theme.datePicker.cell
                    Rectangle {
                        anchors.centerIn: parent
                        width: Theme.datePicker.cell
                        height: Theme.datePicker.cell
                        radius: width / 2
                        visible: cell.inMonth
                        color: cell.chosen ? Theme.datePicker.selectedFill : "transparent"
                    }
                    QiroText {
                        anchors.centerIn: parent
                        visible: cell.inMonth
                        text: cell.day
                        textStyle: Theme.bodyMedium
                        color: cell.chosen ? Theme.datePicker.selectedText
                                           : (cell.usable ? Theme.textColor : Theme.datePicker.disabledText)
                    }
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: Theme.space.md
                QiroPressable {
                    objectName: "datePickerCancel"
                    implicitWidth: cancelLabel.implicitWidth + 2 * Theme.space.sm
                    implicitHeight: Theme.datePicker.cell
                    onTapped: root.close()
                    QiroText { id: cancelLabel; anchors.centerIn: parent; text: root.cancelText; textStyle: Theme.label; color: Theme.accent }
                }
                QiroPressable {
                    objectName: "datePickerOk"
                    implicitWidth: okLabel.implicitWidth + 2 * Theme.space.sm
                    implicitHeight: Theme.datePicker.cell
                    onTapped: {
                        root.picked(root.chosenYear, root.chosenMonth + 1, root.chosenDay)
                        root.close()
                    }
                    QiroText { id: okLabel; anchors.centerIn: parent; text: root.okText; textStyle: Theme.label; color: Theme.accent }
                }
            }
        }
    }
}
