import QtQuick
import QtTest
import Qiro.Design

// The analytics screen's two input views: the bar chart (a tap reports its
// bar and shows its value while pressed) and the date picker, on days and,
// for months, opening on the years.
TestCase {
    id: testCase
    name: "AnalyticsViews"
    when: windowShown
    visible: true
    width: 480
    height: 640

    Component {
        id: chartComponent
        QiroBarChart {
            width: 300
            height: 160
            maximum: 10
            animationMs: 0
            valueText: (value) => value + " FCFA"
            bars: [{ value: 2, label: "1", colour: "red" },
                   { value: 10, label: "2", colour: "green" },
                   { value: 0, label: "3", colour: "blue" }]
        }
    }
    Component {
        id: pickerComponent
        QiroDatePicker {
            firstDate: new Date(2021, 0, 1)
            lastDate: new Date(2026, 2, 15)
            initialDate: new Date(2026, 2, 10)
            okText: "OK"
            cancelText: "Cancel"
            dayLocale: Qt.locale("en_US")
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_aTappedBarIsReportedAndItsValueShownWhilePressed() {
        const chart = createTemporaryObject(chartComponent, testCase)
        const taps = createTemporaryObject(spyComponent, testCase, { target: chart, signalName: "barTapped" })
        const second = findChild(chart, "chartTap1")
        mousePress(second, second.width / 2, 20)
        compare(chart.touched, 1)
        mouseRelease(second, second.width / 2, 20)
        compare(chart.touched, -1)
        compare(taps.count, 1)
        compare(taps.signalArguments[0][0], 1)
        // An empty bar still takes its tap: the screen decides what it opens.
        const third = findChild(chart, "chartTap2")
        mouseClick(third, third.width / 2, 20)
        compare(taps.count, 2)
        compare(taps.signalArguments[1][0], 2)
    }

    function openPicker(properties) {
        const picker = createTemporaryObject(pickerComponent, testCase, properties)
        picker.open()
        tryVerify(() => picker.opened)
        waitForRendering(picker.contentItem)
        return picker
    }

    function test_theDayPickerStopsAtItsLastDate() {
        const picker = openPicker({})
        const picked = createTemporaryObject(spyComponent, testCase, { target: picker, signalName: "picked" })
        verify(!picker.choosingYear)
        verify(!findChild(picker.contentItem, "datePickerNext").enabled)
        // The 16th lies past the last date: a tap on it chooses nothing.
        mouseClick(findChild(picker.contentItem, "datePickerDay_16"))
        compare(picker.chosenDay, 10)
        mouseClick(findChild(picker.contentItem, "datePickerDay_3"))
        mouseClick(findChild(picker.contentItem, "datePickerOk"))
        compare(picked.count, 1)
        compare(Array.from(picked.signalArguments[0]), [2026, 3, 3])
    }

    function test_theMonthPickerOpensOnTheYearsAndAYearShowsItsMonths() {
        const picker = openPicker({ startInYears: true })
        const picked = createTemporaryObject(spyComponent, testCase, { target: picker, signalName: "picked" })
        verify(picker.choosingYear)
        verify(findChild(picker.contentItem, "datePickerYears").visible)
        verify(!findChild(picker.contentItem, "datePickerGrid").visible)
        // Every year of the range, and no other.
        verify(findChild(picker.contentItem, "datePickerYear_2021") !== null)
        verify(findChild(picker.contentItem, "datePickerYear_2026") !== null)
        compare(findChild(picker.contentItem, "datePickerYear_2020"), null)

        mouseClick(findChild(picker.contentItem, "datePickerYear_2023"))
        waitForRendering(picker.contentItem)
        verify(!picker.choosingYear)
        compare(picker.shownYear, 2023)
        compare(picker.shownMonth, 2)
        mouseClick(findChild(picker.contentItem, "datePickerPrevious"))
        compare(picker.shownMonth, 1)
        waitForRendering(picker.contentItem)
        mouseClick(findChild(picker.contentItem, "datePickerDay_1"))
        mouseClick(findChild(picker.contentItem, "datePickerOk"))
        compare(Array.from(picked.signalArguments[0]), [2023, 2, 1])
    }

    function test_aYearAtTheRangesEdgeBringsTheMonthInside() {
        // Chosen: December 2025. The range ends in March 2026 and starts in
        // January 2021: a year at either edge keeps the month inside.
        const picker = openPicker({ startInYears: true, initialDate: new Date(2025, 11, 31) })
        mouseClick(findChild(picker.contentItem, "datePickerYear_2026"))
        compare(picker.chosenMonth, 2)
        compare(picker.chosenDay, 15)
        // The month label goes back to the years.
        waitForRendering(picker.contentItem)
        mouseClick(findChild(picker.contentItem, "datePickerMonth"))
        verify(picker.choosingYear)
        waitForRendering(picker.contentItem)
        mouseClick(findChild(picker.contentItem, "datePickerYear_2021"))
        compare(picker.chosenYear, 2021)
        compare(picker.chosenMonth, 2)
        compare(picker.chosenDay, 15)
    }
}
