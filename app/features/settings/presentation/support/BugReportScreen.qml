import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// "Report a bug": a card with the severity drop-down and the four fields
// (summary, steps, expected, actual), the error line in red and "Submit bug
// report", which shows the loader and is inert while sending. Typing or
// choosing a severity clears the error. A sent report closes the screen
// with the green confirmation.
Rectangle {
    id: screen
    objectName: "bugReportScreen"
    property var texts: AppTexts.current
    color: Theme.scaffold

    BugReportState {
        id: report
        objectName: "bugReportState"
        onSubmitted: (text) => SnackBar.show(screen, text, SupportTheme.confirmation)
    }

    SettingsPageBar { id: bar; title: screen.texts.supportBugTitle }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        Column {
            id: column
            x: RouterViews.contentInset(scroller.width, SupportTheme.listMaxWidth)
            width: scroller.width - 2 * x
            topPadding: Theme.space.md
            bottomPadding: Theme.space.xl
            spacing: Theme.space.md

            Rectangle {
                width: parent.width
                height: fields.implicitHeight + 2 * SupportTheme.cardPadding
                radius: SupportTheme.cardRadius
                color: Theme.settings.rowFill
                border.width: SupportTheme.cardBorder
                border.color: Theme.settings.rowBorderColor

                Column {
                    id: fields
                    x: SupportTheme.cardPadding
                    y: SupportTheme.cardPadding
                    width: parent.width - 2 * SupportTheme.cardPadding
                    spacing: Theme.space.smd

                    QiroText {
                        text: screen.texts.supportBugSeverity
                        textStyle: Theme.caption
                        color: Theme.grey
                    }
                    QiroComboBox {
                        id: severity
                        objectName: "bugSeverity"
                        width: parent.width
                        model: report.severities
                        textRole: "label"
                        valueRole: "key"
                        currentIndex: indexOfValue(report.severity)
                        font: Theme.bodyLarge.font
                        onActivated: report.severity = currentValue
                        Component.onCompleted: currentIndex = indexOfValue(report.severity)
                    }
                    QiroTextField {
                        id: summary
                        objectName: "bugSummary"
                        width: parent.width
                        label: screen.texts.supportBugSummary
                        capitalization: QiroTextField.Sentences
                        onTextEdited: report.clearError()
                    }
                    QiroTextField {
                        id: steps
                        objectName: "bugSteps"
                        width: parent.width
                        height: Math.max(implicitHeight, 4 * SupportTheme.lineHeight + Theme.space.lg)
                        label: screen.texts.supportBugSteps
                        maxLines: 4
                        onTextEdited: report.clearError()
                    }
                    QiroTextField {
                        id: expected
                        objectName: "bugExpected"
                        width: parent.width
                        height: Math.max(implicitHeight, 3 * SupportTheme.lineHeight + Theme.space.lg)
                        label: screen.texts.supportBugExpected
                        maxLines: 3
                        onTextEdited: report.clearError()
                    }
                    QiroTextField {
                        id: actual
                        objectName: "bugActual"
                        width: parent.width
                        height: Math.max(implicitHeight, 4 * SupportTheme.lineHeight + Theme.space.lg)
                        label: screen.texts.supportBugActual
                        maxLines: 4
                        onTextEdited: report.clearError()
                    }
                }
            }

            QiroText {
                objectName: "bugError"
                width: parent.width
                visible: report.error !== ""
                wrapMode: Text.WordWrap
                text: report.error
                textStyle: Theme.bodySmall
                color: Theme.error
            }

            QiroButton {
                objectName: "bugSubmit"
                width: parent.width
                label: screen.texts.supportBugSubmit
                isLoading: report.submitting
                onPressed: report.submit(summary.text, steps.text, expected.text, actual.text)
            }
        }
    }
}
