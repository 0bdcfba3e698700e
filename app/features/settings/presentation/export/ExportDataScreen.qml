import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Settings

// "Export your data" (route /export-data, the hub's PDF report builder as
// `pdfBuilder`): the introduction, the three format tiles, what is
// included, the status area (error, finished file or progress) and the
// actions, over ExportDataState. "Share file" goes through the save dialog
// with the export file's own name.
Rectangle {
    id: screen
    objectName: "exportDataScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    property var pdfBuilder: null
    // What the view shows: its own state, or a stand-in with the same
    // properties (the screenshot scenes give one).
    property var exporter: ownState

    ExportDataState {
        id: ownState
        objectName: "exportDataState"
        pdfBuilder: screen.pdfBuilder
        onSaveRequested: (title, fileName, file) => {
            saveDialog.title = title
            saveDialog.selectedFile = saveDialog.currentFolder.toString() + "/" + fileName
            FileDialogs.open(saveDialog, screen)
        }
        onMessage: (text, background) => SnackBar.show(screen, text, background)
    }

    FileDialog {
        // The window this view is in (it may be built before it is placed in one).
        parentWindow: screen.Window.window
        id: saveDialog
        objectName: "exportSaveDialog"
        fileMode: FileDialog.SaveFile
        // The buttons say what the dialog does, in the screen's language.
        acceptLabel: screen.texts.exportDataSaveAccept
        rejectLabel: screen.texts.exportDataSaveCancel
        onAccepted: ownState.saveTo(selectedFile)
    }

    SettingsPageBar { id: bar; title: screen.texts.exportDataTitle }

    Basic.ScrollView {
        id: scroller
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        clip: true

        Column {
            id: content
            objectName: "exportContent"
            x: RouterViews.contentInset(scroller.availableWidth, ExportTheme.columnMaxWidth)
            width: scroller.availableWidth - 2 * x
            topPadding: Theme.space.md
            bottomPadding: Theme.space.xl
            spacing: Theme.space.md

            QiroText {
                width: parent.width
                wrapMode: Text.WordWrap
                text: screen.texts.exportDataIntro
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }

            QiroText {
                text: screen.texts.exportDataChooseFormat
                font.capitalization: Font.AllUppercase
                textStyle: Theme.labelSmall
                color: Theme.grey
            }

            Column {
                width: parent.width
                spacing: Theme.space.sm
                opacity: screen.exporter.running ? ExportTheme.runningOpacity : 1

                Repeater {
                    model: screen.exporter.formats
                    delegate: QiroPressable {
                        id: tile
                        required property var modelData
                        readonly property color tone: modelData.key === "pdf" ? ExportTheme.pdf
                                                    : modelData.key === "excel" ? ExportTheme.excel : ExportTheme.csv
                        objectName: "exportFormat_" + modelData.key
                        width: parent.width
                        height: tileBody.implicitHeight + 2 * Theme.space.md
                        tapEnabled: !screen.exporter.running
                        onTapped: screen.exporter.selectFormat(modelData.key)

                        Rectangle {
                            anchors.fill: parent
                            radius: Theme.radius.tile
                            color: tile.modelData.selected
                                   ? Qt.rgba(tile.tone.r, tile.tone.g, tile.tone.b, ExportTheme.tileTintAlpha)
                                   : Theme.settings.rowFill
                            border.width: tile.modelData.selected ? ExportTheme.selectedTileBorder : ExportTheme.tileBorder
                            border.color: tile.modelData.selected ? tile.tone : Theme.settings.rowBorderColor
                        }

                        Row {
                            id: tileBody
                            x: Theme.space.md
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 2 * Theme.space.md
                            spacing: Theme.space.smd

                            QiroIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: tile.modelData.icon
                                size: Theme.size.tileIcon
                                color: tile.tone
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: tileBody.width - Theme.size.tileIcon - Theme.size.icon - 2 * tileBody.spacing
                                spacing: Theme.space.xxs
                                QiroText {
                                    width: parent.width
                                    text: tile.modelData.name
                                    textStyle: Theme.label
                                }
                                QiroText {
                                    width: parent.width
                                    wrapMode: Text.WordWrap
                                    text: tile.modelData.description
                                    textStyle: Theme.bodySmall
                                    color: Theme.grey
                                }
                            }
                            QiroIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: tile.modelData.selected ? SettingsIcons.checkCircle : screen.exporter.unselectedGlyph
                                size: Theme.size.icon
                                color: tile.modelData.selected ? tile.tone : Theme.grey
                            }
                        }
                    }
                }
            }

            QiroCard {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: Theme.space.xs
                    QiroText {
                        text: screen.texts.exportDataIncludedTitle
                        textStyle: Theme.label
                    }
                    QiroText {
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: screen.texts.exportDataIncludedBody
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                    }
                }
            }

            // The status area: the error, the finished file or the progress.
            Item {
                id: status
                objectName: "exportStatus"
                width: parent.width
                clip: true
                height: statusBody.height
                Behavior on height { NumberAnimation { duration: ExportTheme.statusResizeMs; easing.type: Easing.OutCubic } }

                Item {
                    id: statusBody
                    width: parent.width
                    height: screen.exporter.status === "" ? 0 : current.height
                    readonly property Item current: screen.exporter.status === "error" ? errorBox
                                                   : screen.exporter.status === "file" ? fileCard : progressCard

                    Rectangle {
                        id: errorBox
                        objectName: "exportError"
                        visible: screen.exporter.status === "error"
                        width: parent.width
                        height: errorRow.implicitHeight + 2 * Theme.space.md
                        radius: Theme.radius.box
                        color: Qt.rgba(Theme.error.r, Theme.error.g, Theme.error.b, ExportTheme.errorTintAlpha)
                        border.color: Theme.error
                        Row {
                            id: errorRow
                            x: Theme.space.md
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 2 * Theme.space.md
                            spacing: Theme.space.sm
                            QiroIcon {
                                glyph: SettingsIcons.error
                                size: Theme.size.smallIcon
                                color: Theme.error
                            }
                            QiroText {
                                objectName: "exportErrorText"
                                width: parent.width - Theme.size.smallIcon - parent.spacing
                                wrapMode: Text.WordWrap
                                text: screen.exporter.errorText
                                textStyle: Theme.bodySmall
                                color: Theme.error
                            }
                        }
                    }

                    QiroCard {
                        id: fileCard
                        objectName: "exportReadyCard"
                        visible: screen.exporter.status === "file"
                        width: parent.width
                        Row {
                            spacing: Theme.space.smd
                            QiroIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: SettingsIcons.checkCircle
                                size: Theme.size.tileIcon
                                color: Theme.success
                            }
                            Column {
                                spacing: Theme.space.xxs
                                QiroText {
                                    text: screen.texts.exportDataReady
                                    textStyle: Theme.label
                                }
                                QiroText {
                                    objectName: "exportFileText"
                                    text: screen.exporter.fileText
                                    textStyle: Theme.bodySmall
                                    color: Theme.grey
                                }
                            }
                        }
                    }

                    QiroCard {
                        id: progressCard
                        objectName: "exportProgressCard"
                        visible: screen.exporter.status === "progress"
                        width: parent.width
                        property real shown: screen.exporter.progress
                        Behavior on shown { NumberAnimation { duration: ExportTheme.progressMs; easing.type: Easing.OutCubic } }
                        Column {
                            width: parent.width
                            spacing: Theme.space.sm
                            Item {
                                width: parent.width
                                height: stage.implicitHeight
                                QiroText {
                                    id: stage
                                    objectName: "exportStage"
                                    text: screen.exporter.stageLabel
                                    textStyle: Theme.label
                                }
                                QiroText {
                                    objectName: "exportPercent"
                                    anchors.right: parent.right
                                    text: Math.round(progressCard.shown * 100) + "%"
                                    textStyle: Theme.label
                                    color: Theme.grey
                                }
                            }
                            Rectangle {
                                width: parent.width
                                height: ExportTheme.progressHeight
                                radius: height / 2
                                color: Theme.raised
                                Rectangle {
                                    width: parent.width * Math.max(0, Math.min(1, progressCard.shown))
                                    height: parent.height
                                    radius: parent.radius
                                    color: Theme.accent
                                }
                            }
                        }
                    }
                }
            }

            QiroButton {
                objectName: "exportButton"
                visible: !screen.exporter.hasFile
                width: parent.width
                label: screen.texts.exportDataExport
                enabled: !screen.exporter.running
                isLoading: screen.exporter.running
                onPressed: screen.exporter.run()
            }
            QiroButton {
                objectName: "exportShareButton"
                visible: screen.exporter.hasFile
                width: parent.width
                label: screen.texts.exportDataShare
                color: Theme.success
                onPressed: screen.exporter.share()
            }
            QiroPressable {
                objectName: "exportAnotherButton"
                visible: screen.exporter.hasFile
                width: parent.width
                height: Theme.size.control
                onTapped: screen.exporter.exportAnother()
                QiroText {
                    anchors.centerIn: parent
                    text: screen.texts.exportDataAnother
                    textStyle: Theme.label
                    color: Theme.accent
                }
            }
        }
    }
}
