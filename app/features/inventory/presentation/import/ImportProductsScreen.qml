import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Inventory

// "Import products" (route /import-products): introduction, column
// matching, review and result, one page after the other, over
// ImportProductsState. The back button leaves the screen without a result;
// "Done" and a successful undo leave it with true (the state pops). Without
// the right to manage stock in the current store, a lock panel instead.
Rectangle {
    id: screen
    objectName: "importProductsScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current

    // A cell of the review's table.
    component TableCell: QiroText {
        height: IntakeTheme.tableRowHeight
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textStyle: Theme.bodySmall
    }
    // What the view shows: its own state, or a stand-in with the same
    // properties (the screenshot scenes give one).
    property var importer: ownState

    ImportProductsState {
        id: ownState
        objectName: "importProductsState"
        onChooseFileRequested: FileDialogs.open(fileDialog, screen)
        onSaveTemplateRequested: source => {
            saveDialog.selectedFile = source
            FileDialogs.open(saveDialog, screen)
        }
        onFailed: message => SnackBar.show(screen, message, Theme.error)
        onSucceeded: message => SnackBar.show(screen, message, Theme.success)
    }

    FileDialog {
        // The window this view is in (it may be built before it is placed in one).
        parentWindow: screen.Window.window
        id: fileDialog
        objectName: "importFileDialog"
        title: screen.texts.importChooseFile
        fileMode: FileDialog.OpenFile
        nameFilters: [screen.texts.importSpreadsheetFilter + " (*.xlsx *.xls *.csv)"]
        onAccepted: ownState.fileChosen(selectedFile)
    }

    FileDialog {
        // The window this view is in (it may be built before it is placed in one).
        parentWindow: screen.Window.window
        id: saveDialog
        objectName: "importTemplateSaveDialog"
        title: screen.texts.importTemplateSubject
        fileMode: FileDialog.SaveFile
        defaultSuffix: "csv"
        nameFilters: ["CSV (*.csv)"]
        onAccepted: ownState.saveTemplateTo(selectedFile)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // App bar
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                objectName: "importTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: screen.texts.importTitle
                textStyle: Theme.appBar.title
            }
        }

        // The lock panel.
        ColumnLayout {
            objectName: "importLockPanel"
            visible: screen.importer.locked
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: Theme.space.lg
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
                text: screen.texts.importNoPermissionTitle
                textStyle: Theme.heading4
            }
            QiroText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.importNoPermissionBody
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            Item { Layout.fillHeight: true }
        }

        // Busy: only the loader.
        Item {
            visible: !screen.importer.locked && screen.importer.busy
            Layout.fillWidth: true
            Layout.fillHeight: true
            QiroLoading {
                objectName: "importLoading"
                anchors.centerIn: parent
                size: Theme.size.loader
            }
        }

        // Built in slices between frames, so a page as large as the review
        // never holds the window up.
        Loader {
            id: page
            objectName: "importPage"
            asynchronous: true
            visible: !screen.importer.locked && !screen.importer.busy
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                switch (screen.importer.step) {
                case "mapping": return mappingPage
                case "preview": return previewPage
                case "result": return resultPage
                default: return introPage
                }
            }
        }
    }

    // ---- Introduction ------------------------------------------------------
    Component {
        id: introPage
        Flickable {
            contentHeight: intro.implicitHeight + 2 * Theme.space.lg
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: intro
                objectName: "importIntro"
                x: (parent.width - width) / 2
                y: Theme.space.lg
                width: Math.min(parent.width - 2 * Theme.space.lg, IntakeTheme.importMaxWidth)
                spacing: Theme.space.md

                QiroIcon {
                    Layout.alignment: Qt.AlignHCenter
                    glyph: "\ue9fc"   // upload_file
                    variant: "rounded"
                    size: IntakeTheme.importHeroIcon
                    color: Theme.accent
                }
                QiroText {
                    Layout.alignment: Qt.AlignHCenter
                    text: screen.texts.importIntroTitle
                    textStyle: Theme.heading3
                }
                QiroText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: screen.texts.importIntroBody
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }
                Repeater {
                    model: [screen.texts.importHintOne, screen.texts.importHintTwo, screen.texts.importHintThree]
                    delegate: RowLayout {
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        spacing: Theme.space.smd
                        Rectangle {
                            implicitWidth: IntakeTheme.stepCircle
                            implicitHeight: IntakeTheme.stepCircle
                            radius: IntakeTheme.stepCircle / 2
                            color: Theme.alpha(Theme.accent, IntakeTheme.stepCircleAlpha)
                            QiroText {
                                anchors.centerIn: parent
                                text: index + 1
                                textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                                color: Theme.accent
                            }
                        }
                        QiroText {
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            text: modelData
                            textStyle: Theme.bodyMedium
                        }
                    }
                }
                Rectangle {
                    objectName: "importErrorBanner"
                    visible: screen.importer.errorText.length > 0
                    Layout.fillWidth: true
                    implicitHeight: bannerRow.implicitHeight + 2 * Theme.space.smd
                    radius: Theme.radius.box
                    color: Theme.alpha(Theme.error, IntakeTheme.bannerAlpha)
                    RowLayout {
                        id: bannerRow
                        anchors.fill: parent
                        anchors.margins: Theme.space.smd
                        spacing: Theme.space.sm
                        QiroIcon { glyph: "\ue000"; variant: "rounded"; size: Theme.size.smallIcon; color: Theme.error } // error
                        QiroText {
                            objectName: "importErrorText"
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            text: screen.importer.errorText
                            textStyle: Theme.bodyMedium
                            color: Theme.error
                        }
                    }
                }
                QiroButton {
                    objectName: "importDownloadTemplate"
                    isOutlined: true
                    icon: "\ue2c4"   // file_download
                    label: screen.texts.importDownloadTemplate
                    onPressed: screen.importer.downloadTemplate()
                }
                QiroButton {
                    objectName: "importChooseFile"
                    label: screen.texts.importChooseFile
                    onPressed: screen.importer.chooseFile()
                }
            }
        }
    }

    // ---- Column matching ---------------------------------------------------
    Component {
        id: mappingPage
        Flickable {
            contentHeight: mapping.implicitHeight + 2 * Theme.space.lg
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: mapping
                objectName: "importMapping"
                x: (parent.width - width) / 2
                y: Theme.space.lg
                width: Math.min(parent.width - 2 * Theme.space.lg, IntakeTheme.importMaxWidth)
                spacing: Theme.space.smd

                QiroText {
                    text: screen.texts.importMatchTitle
                    textStyle: Theme.heading3
                }
                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.importMatchCaption
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }
                Repeater {
                    model: screen.importer.mappingRows
                    delegate: RowLayout {
                        id: mappingRow
                        required property var modelData
                        required property int index
                        objectName: "importMappingRow_" + modelData.field
                        Layout.fillWidth: true
                        implicitHeight: IntakeTheme.mappingRowHeight
                        spacing: Theme.space.sm
                        Row {
                            Layout.preferredWidth: IntakeTheme.mappingLabelWidth
                            spacing: Theme.space.xs
                            QiroText { text: mappingRow.modelData.label; textStyle: Theme.label }
                            QiroText {
                                visible: mappingRow.modelData.required
                                text: screen.texts.importRequiredMark
                                textStyle: Theme.label
                                color: Theme.error
                            }
                        }
                        Basic.ComboBox {
                            id: columnPicker
                            objectName: "importColumn_" + mappingRow.modelData.field
                            Layout.fillWidth: true
                            model: screen.importer.columnChoices
                            currentIndex: mappingRow.modelData.choice
                            onActivated: choice => screen.importer.setColumn(mappingRow.index, choice)
                            delegate: QiroComboOption { combo: columnPicker }
                        }
                    }
                }
                QiroText {
                    objectName: "importMappingProblem"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.importer.mappingProblem
                    textStyle: Theme.bodyMedium
                    color: Theme.error
                }
                QiroButton {
                    objectName: "importContinue"
                    Layout.topMargin: Theme.space.sm
                    enabled: screen.importer.canContinue
                    opacity: enabled ? 1 : IntakeTheme.unavailableOpacity
                    label: screen.texts.importContinue
                    onPressed: screen.importer.buildPreview()
                }
            }
        }
    }

    // ---- Review ------------------------------------------------------------
    Component {
        id: previewPage
        ColumnLayout {
            objectName: "importPreview"
            spacing: Theme.space.smd

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.space.lg
                Layout.rightMargin: Theme.space.lg
                spacing: Theme.space.smd
                QiroText { text: screen.texts.importReviewTitle; textStyle: Theme.heading3 }
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.space.sm
                    QiroTag { objectName: "importReadyTag"; label: screen.importer.readyText; color: Theme.success }
                    QiroTag {
                        objectName: "importAttentionTag"
                        visible: screen.importer.validCount < screen.importer.totalCount
                        label: screen.importer.attentionText
                        color: Theme.error
                    }
                    QiroTag {
                        objectName: "importUntrackedTag"
                        visible: screen.importer.untrackedCount > 0
                        label: screen.importer.untrackedText
                        color: Theme.info
                    }
                }
                QiroText { text: screen.texts.importIfExists; textStyle: Theme.label; color: Theme.grey }
                Row {
                    objectName: "importModeChoice"
                    spacing: 0
                    Repeater {
                        model: [{ mode: "skip", label: screen.texts.importModeSkip },
                                { mode: "update", label: screen.texts.importModeUpdate }]
                        delegate: QiroPressable {
                            id: segment
                            required property var modelData
                            readonly property bool selected: screen.importer.mode === modelData.mode
                            objectName: "importMode_" + modelData.mode
                            width: segmentText.implicitWidth + 2 * Theme.space.md
                            height: IntakeTheme.modeSegmentHeight
                            onTapped: screen.importer.mode = modelData.mode
                            Rectangle {
                                anchors.fill: parent
                                radius: Theme.radius.bar
                                color: segment.selected ? Theme.alpha(Theme.accent, IntakeTheme.stepCircleAlpha) : "transparent"
                                border.width: Theme.size.hairline
                                border.color: segment.selected ? Theme.accent : Theme.line
                            }
                            QiroText {
                                id: segmentText
                                anchors.centerIn: parent
                                text: segment.modelData.label
                                textStyle: Theme.label
                                color: segment.selected ? Theme.accent : Theme.textColor
                            }
                        }
                    }
                }
            }

            // The rows, scrollable both ways: the header stays, the list
            // below draws only the rows in view.
            Flickable {
                id: table
                objectName: "importPreviewTable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: Theme.space.lg
                Layout.rightMargin: Theme.space.lg
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.HorizontalFlick
                contentWidth: tableWidth
                contentHeight: height
                readonly property var widths: [IntakeTheme.tableNumberWidth, IntakeTheme.tableTextWidth,
                    IntakeTheme.tableAmountWidth, IntakeTheme.tableAmountWidth, IntakeTheme.tableAmountWidth,
                    IntakeTheme.tableTextWidth, IntakeTheme.tableStatusWidth]
                readonly property real tableWidth: widths.reduce((sum, w) => sum + w, 0)
                Column {
                    id: tableColumn
                    width: table.tableWidth
                    Row {
                        id: tableHeader
                        Repeater {
                            model: screen.importer.previewHeaders
                            delegate: QiroText {
                                required property var modelData
                                required property int index
                                width: table.widths[index]
                                height: IntakeTheme.tableRowHeight
                                verticalAlignment: Text.AlignVCenter
                                text: modelData
                                textStyle: Theme.labelSmall
                                color: Theme.grey
                            }
                        }
                    }
                    ListView {
                        id: tableRows
                        objectName: "importPreviewRows"
                        width: table.tableWidth
                        height: table.height - tableHeader.height
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: screen.importer.previewModel
                        delegate: Rectangle {
                            id: line
                            required property string number
                            required property string name
                            required property string cost
                            required property string selling
                            required property string quantity
                            required property string category
                            required property string status
                            required property string issues
                            objectName: "importPreviewRow_" + number
                            width: table.tableWidth
                            height: IntakeTheme.tableRowHeight
                            color: status === "blocked"
                                   ? Theme.alpha(Theme.error, IntakeTheme.blockedRowAlpha) : "transparent"
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: Theme.size.hairline
                                color: Theme.alpha(Theme.line, IntakeTheme.tableRuleAlpha)
                            }
                            Row {
                                anchors.fill: parent
                                TableCell { width: table.widths[0]; text: line.number }
                                TableCell { width: table.widths[1]; text: line.name }
                                TableCell { width: table.widths[2]; text: line.cost }
                                TableCell { width: table.widths[3]; text: line.selling }
                                TableCell { width: table.widths[4]; text: line.quantity }
                                TableCell { width: table.widths[5]; text: line.category }
                                Item {
                                    width: table.widths[6]
                                    height: IntakeTheme.tableRowHeight
                                    QiroIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: line.status === "ok"
                                        glyph: "\ue86c"   // check_circle
                                        variant: "rounded"
                                        size: Theme.size.smallIcon
                                        color: Theme.success
                                    }
                                    QiroText {
                                        objectName: "importIssues_" + line.number
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width
                                        visible: line.status !== "ok"
                                        elide: Text.ElideRight
                                        text: line.issues
                                        textStyle: Theme.bodySmall
                                        color: line.status === "blocked" ? Theme.error : Theme.warning
                                    }
                                }
                            }
                        }
                    }
                }
            }

            QiroButton {
                objectName: "importSend"
                Layout.leftMargin: Theme.space.lg
                Layout.rightMargin: Theme.space.lg
                Layout.bottomMargin: Theme.space.lg
                enabled: screen.importer.canImport
                opacity: enabled ? 1 : IntakeTheme.unavailableOpacity
                label: screen.importer.importButtonText
                onPressed: screen.importer.importRows()
            }
        }
    }

    // ---- Result ------------------------------------------------------------
    Component {
        id: resultPage
        Flickable {
            contentHeight: result.implicitHeight + 2 * Theme.space.lg
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: result
                objectName: "importResult"
                x: (parent.width - width) / 2
                y: Theme.space.lg
                width: Math.min(parent.width - 2 * Theme.space.lg, IntakeTheme.importMaxWidth)
                spacing: Theme.space.smd

                QiroIcon {
                    Layout.alignment: Qt.AlignHCenter
                    glyph: "\ue86c"   // check_circle
                    variant: "rounded"
                    size: IntakeTheme.importHeroIcon
                    color: Theme.success
                }
                QiroText {
                    objectName: "importCompleteTitle"
                    Layout.alignment: Qt.AlignHCenter
                    text: screen.texts.importCompleteTitle
                    textStyle: Theme.heading3
                }
                Repeater {
                    model: [{ name: "imported", shown: true, text: screen.importer.importedText, color: Theme.success },
                            { name: "updated", shown: screen.importer.updatedCount > 0, text: screen.importer.updatedText, color: Theme.info },
                            { name: "skipped", shown: screen.importer.skippedCount > 0, text: screen.importer.skippedText, color: Theme.warning }]
                    delegate: RowLayout {
                        required property var modelData
                        objectName: "importResult_" + modelData.name
                        visible: modelData.shown
                        spacing: Theme.space.sm
                        Rectangle {
                            implicitWidth: IntakeTheme.resultDot
                            implicitHeight: IntakeTheme.resultDot
                            radius: IntakeTheme.resultDot / 2
                            color: modelData.color
                        }
                        QiroText { text: modelData.text; textStyle: Theme.bodyLarge }
                    }
                }
                QiroText {
                    visible: screen.importer.skippedCount > 0
                    Layout.topMargin: Theme.space.sm
                    text: screen.texts.importSkippedCaption
                    textStyle: Theme.label
                    color: Theme.grey
                }
                Repeater {
                    objectName: "importSkippedList"
                    model: screen.importer.skippedLines
                    delegate: QiroText {
                        required property var modelData
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: modelData
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                    }
                }
                QiroButton {
                    objectName: "importUndo"
                    visible: screen.importer.canUndo
                    Layout.topMargin: Theme.space.sm
                    isOutlined: true
                    color: Theme.error
                    icon: "\ue166"   // undo
                    label: screen.texts.importUndo
                    onPressed: screen.importer.undoImport()
                }
                QiroButton {
                    objectName: "importDone"
                    label: screen.texts.importDone
                    onPressed: screen.importer.done()
                }
            }
        }
    }
}
