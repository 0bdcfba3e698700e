import QtQuick
import QtTest
import Qiro.Bloc
import Qiro.Design
import Qiro.Settings

// The bug report's severity list follows the theme as the form's text
// fields do: in the dark theme its box and text are the inputs' own.
TestCase {
    id: testCase
    name: "BugReport"
    when: windowShown
    visible: true
    width: 420
    height: 900

    Component {
        id: reportComponent
        BugReportScreen { width: testCase.width; height: testCase.height }
    }

    function cleanup() { Theme.dark = false }

    function test_theSeverityListIsDrawnInTheTheme_data() {
        return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
    }
    function test_theSeverityListIsDrawnInTheTheme(data) {
        Theme.dark = data.dark
        const screen = createTemporaryObject(reportComponent, testCase)
        verify(screen)
        const severity = findChild(screen, "bugSeverity")
        verify(severity)
        compare(severity.background.color, Theme.input.fill)
        compare(severity.contentItem.color, Theme.textColor)
        compare(severity.popup.background.color, Theme.surface)
    }
}
