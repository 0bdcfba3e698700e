import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design

// A range picker on one month grid: the first tap picks the first day, the
// second the last (an earlier day starts again). Days before `firstDate` or
// after today cannot be picked.
ColumnLayout {
    id: picker
    property date firstDate
    readonly property date today: new Date()
    property int shownYear: today.getFullYear()
    property int shownMonth: today.getMonth()
    property var first: null
    signal picked(date first, date last)

    spacing: Theme.space.sm

    RowLayout {
        Layout.fillWidth: true
        QiroIcon {
            glyph: String.fromCodePoint(0xE5CB)
            MouseArea {
                anchors.fill: parent
                onClicked: { if (picker.shownMonth === 0) { picker.shownMonth = 11; picker.shownYear-- } else picker.shownMonth-- }
            }
        }
        QiroText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: grid.title
            textStyle: Theme.bodyLarge
        }
        QiroIcon {
            glyph: String.fromCodePoint(0xE5CC)
            MouseArea {
                anchors.fill: parent
                onClicked: { if (picker.shownMonth === 11) { picker.shownMonth = 0; picker.shownYear++ } else picker.shownMonth++ }
            }
        }
    }
    Basic.DayOfWeekRow {
        Layout.fillWidth: true
        locale: Qt.locale("en_GB")
    }
    Basic.MonthGrid {
        id: grid
        objectName: "ledgerMonthGrid"
        Layout.fillWidth: true
        month: picker.shownMonth
        year: picker.shownYear
        locale: Qt.locale("en_GB")
        delegate: QiroText {
            required property var model
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            opacity: model.month === grid.month && model.date >= picker.firstDate && model.date <= picker.today ? 1 : 0.3
            text: model.day
            color: picker.first !== null && model.date.getTime() === picker.first.getTime() ? Theme.accent : Theme.textColor
        }
        onClicked: date => {
            if (date < picker.firstDate || date > picker.today) return
            if (picker.first === null || date < picker.first) { picker.first = date; return }
            const start = picker.first
            picker.first = null
            picker.picked(start, date)
        }
    }
}
