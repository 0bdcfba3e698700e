import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Preview

// The preview of a finished document (receipt, invoice, credit note): its
// pages one under the other, and a bar with Print (only when the machine
// has a printer), Save a copy and Close. Closing ends the wait of whoever
// asked for the document; the view is then removed.
Rectangle {
    id: root
    objectName: "documentPreview"

    required property var job
    property var texts: AppTexts.current
    property string status: ""

    color: Theme.scaffold

    DocumentPreviewState {
        id: preview
        job: root.job
    }

    // Nothing below the preview takes taps while it is open.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: bar.implicitHeight + 2 * Theme.listItem.padding
            color: Theme.surface

            RowLayout {
                id: bar
                anchors.fill: parent
                anchors.margins: Theme.listItem.padding
                spacing: Theme.listItem.gapBelow

                QiroText {
                    objectName: "previewTitle"
                    Layout.fillWidth: true
                    text: preview.documentName
                    textStyle: Theme.heading4
                    elide: Text.ElideRight
                }
                QiroText {
                    objectName: "previewStatus"
                    visible: root.status.length > 0
                    text: root.status
                    textStyle: Theme.bodySmall
                }
                Basic.ComboBox {
                    id: printers
                    objectName: "previewPrinters"
                    visible: preview.canPrint && preview.printerNames.length > 1
                    model: preview.printerNames
                    currentIndex: Math.max(0, preview.printerNames.indexOf(preview.defaultPrinter))
                    delegate: QiroComboOption { combo: printers }
                }
                QiroButton {
                    objectName: "previewPrint"
                    Layout.fillWidth: false
                    visible: preview.canPrint
                    label: root.texts.previewPrint
                    onPressed: {
                        const name = printers.currentText.length > 0 ? printers.currentText : preview.defaultPrinter
                        if (!preview.print(name))
                            root.status = root.texts.previewPrintFailed
                    }
                }
                QiroButton {
                    objectName: "previewSave"
                    Layout.fillWidth: false
                    isOutlined: true
                    label: root.texts.previewSaveCopy
                    onPressed: FileDialogs.open(saveDialog, root)
                }
                QiroButton {
                    objectName: "previewClose"
                    Layout.fillWidth: false
                    isOutlined: true
                    label: root.texts.previewClose
                    onPressed: preview.close()
                }
            }
        }

        ListView {
            id: pages
            objectName: "previewPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.listItem.gapBelow
            topMargin: Theme.card.padding
            bottomMargin: Theme.card.padding
            model: preview.pageCount
            boundsBehavior: Flickable.StopAtBounds

            delegate: Item {
                required property int index
                width: pages.width
                height: page.height

                Rectangle {
                    anchors.fill: page
                    anchors.margins: -Theme.card.borderWidth
                    color: Theme.line
                }
                Rectangle {
                    anchors.fill: page
                    color: Theme.white
                }
                DocumentPage {
                    id: page
                    objectName: "previewPage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.max(0, pages.width - 2 * Theme.card.padding)
                    height: width * preview.pageAspect(parent.index)
                    document: root.job
                    page: parent.index
                }
            }
        }
    }

    FileDialog {
        // The window this view is in (it may be built before it is placed in one).
        parentWindow: root.Window.window
        id: saveDialog
        objectName: "previewSaveDialog"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: ["PDF (*.pdf)"]
        currentFolder: preview.saveFolder
        selectedFile: preview.suggestedFile
        onAccepted: root.status = preview.saveCopy(selectedFile) ? root.texts.previewSaved : root.texts.previewSaveFailed
    }
}
