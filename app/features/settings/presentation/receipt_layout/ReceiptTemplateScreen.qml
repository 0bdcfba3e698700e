import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Dialogs
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The receipt layout editor: the paper, the logo, the blocks that print (the
// active ones dragged by their handle, the inactive ones in their fixed
// order), the two notes, the store's own lines and Save. From 900 px the
// live preview sits in a column on the right, narrower under the paper
// choice. The reset icon shows while the layout is not the standard one.
Rectangle {
    id: screen
    objectName: "receiptTemplateScreen"
    property var texts: AppTexts.current
    readonly property bool wide: layout.previewBeside(width)
    // For the snapshot scenes: the state and the two dialogs.
    readonly property alias layoutState: layout
    function openAddLine() { addLineDialog.ask() }
    function openReset() { resetDialog.open() }
    color: Theme.scaffold

    ReceiptTemplateState {
        id: layout
        objectName: "receiptTemplateState"
        onMessage: (text, background) => SnackBar.show(screen, text, background)
        onChooseLogoRequested: FileDialogs.open(logoDialog, screen)
    }

    FileDialog {
        id: logoDialog
        parentWindow: screen.Window.window
        title: screen.texts.receiptLayoutPickLogoTitle
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.jpg *.jpeg *.png *.webp *.bmp *.gif)"]
        onAccepted: layout.logoChosen(selectedFile)
    }

    SettingsPageBar { id: bar; title: screen.texts.receiptLayoutTitle }
    QiroPressable {
        objectName: "receiptResetButton"
        anchors.right: bar.right
        anchors.rightMargin: Theme.space.sm
        anchors.verticalCenter: bar.verticalCenter
        width: Theme.size.control
        height: Theme.size.control
        visible: !layout.loading && layout.showReset
        onTapped: if (layout.canReset()) resetDialog.open()
        QiroIcon {
            anchors.centerIn: parent
            glyph: ReceiptLayoutIcons.restart
            size: Theme.size.smallIcon
            color: Theme.appBar.foreground
        }
        Basic.ToolTip.visible: hovered
        Basic.ToolTip.text: screen.texts.receiptLayoutReset
        property bool hovered: hover.hovered
        HoverHandler { id: hover }
    }

    QiroLoading {
        anchors.centerIn: parent
        visible: layout.loading
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: saveBar.top
        visible: !layout.loading

        Flickable {
            id: editorScroll
            objectName: "receiptEditorScroll"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: screen.wide ? parent.width - ReceiptLayoutTheme.previewColumn : parent.width
            contentHeight: editorColumn.height + Theme.space.sm + Theme.space.lg
            clip: true
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            Column {
                id: editorColumn
                y: Theme.space.sm
                width: Math.min(editorScroll.width - 2 * Theme.space.mdl, ReceiptLayoutTheme.editorMaxWidth)
                x: (editorScroll.width - width) / 2
                spacing: Theme.space.smd

                QiroText {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: screen.texts.receiptLayoutIntro
                    textStyle: Theme.bodySmall
                    color: Theme.grey
                }
                SettingsSectionHeader { label: screen.texts.receiptLayoutPaper }
                Row {
                    id: paperChoice
                    width: parent.width
                    Repeater {
                        model: [{ name: "a4", label: "A4" }, { name: "mm80", label: "80 mm" }, { name: "mm58", label: "58 mm" }]
                        delegate: Rectangle {
                            required property var modelData
                            readonly property bool chosen: layout.paper === modelData.name
                            objectName: "paper_" + modelData.name
                            width: paperChoice.width / 3
                            height: ReceiptLayoutTheme.segmentHeight
                            color: chosen ? Qt.alpha(Theme.accent, Theme.settings.tintAlpha) : Theme.settings.rowFill
                            border.width: ReceiptLayoutTheme.rowBorder
                            border.color: chosen ? Theme.accent : Theme.settings.rowBorderColor
                            QiroText {
                                anchors.centerIn: parent
                                text: parent.modelData.label
                                textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                                color: parent.chosen ? Theme.accent : Theme.textOnSurface
                            }
                            TapHandler { onTapped: layout.setPaper(parent.modelData.name) }
                        }
                    }
                }

                Loader {
                    objectName: "narrowPreview"
                    active: !screen.wide
                    visible: active
                    width: parent.width
                    sourceComponent: ReceiptPreview { editor: layout; width: editorColumn.width }
                }

                // The logo row.
                Rectangle {
                    objectName: "receiptLogoRow"
                    width: parent.width
                    height: Math.max(ReceiptLayoutTheme.logoSize, logoTexts.implicitHeight) + 2 * Theme.space.smd
                    radius: ReceiptLayoutTheme.rowRadius
                    color: Theme.settings.rowFill
                    border.width: ReceiptLayoutTheme.rowBorder
                    border.color: Theme.settings.rowBorderColor

                    Item {
                        id: logoBox
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.space.smd
                        anchors.verticalCenter: parent.verticalCenter
                        width: ReceiptLayoutTheme.logoSize
                        height: ReceiptLayoutTheme.logoSize
                        Image {
                            id: logoImage
                            objectName: "receiptLogoImage"
                            anchors.fill: parent
                            visible: layout.hasLogo && status === Image.Ready
                            source: layout.hasLogo ? layout.logoUrl : ""
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                        QiroIcon {
                            anchors.centerIn: parent
                            visible: !logoImage.visible
                            glyph: layout.hasLogo ? ReceiptLayoutIcons.image : ReceiptLayoutIcons.addPhoto
                            size: Theme.settings.rowIcon
                            color: Theme.grey
                        }
                    }
                    Column {
                        id: logoTexts
                        anchors.left: logoBox.right
                        anchors.leftMargin: Theme.space.smd
                        anchors.right: logoActions.left
                        anchors.rightMargin: Theme.space.sm
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.space.xxs
                        QiroText {
                            width: parent.width
                            text: screen.texts.receiptLayoutLogoTitle
                            textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                        }
                        QiroText {
                            width: parent.width
                            wrapMode: Text.WordWrap
                            text: screen.texts.receiptLayoutLogoCaption
                            textStyle: Theme.caption
                            color: Theme.grey
                        }
                    }
                    Row {
                        id: logoActions
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.space.sm
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.space.xs
                        QiroLoading {
                            objectName: "receiptLogoBusy"
                            visible: layout.logoBusy
                            size: ReceiptLayoutTheme.busyRing
                        }
                        Basic.Button {
                            objectName: "receiptLogoPick"
                            visible: !layout.logoBusy
                            flat: true
                            text: layout.hasLogo ? screen.texts.receiptLayoutLogoChange : screen.texts.receiptLayoutLogoAdd
                            // A flat button draws its text in windowText.
                            palette.buttonText: Theme.accent
                            palette.windowText: Theme.accent
                            palette.highlight: Theme.accent
                            onClicked: layout.pickLogo()
                        }
                        QiroPressable {
                            objectName: "receiptLogoRemove"
                            visible: !layout.logoBusy && layout.hasLogo
                            anchors.verticalCenter: parent.verticalCenter
                            width: Theme.size.smallIcon + Theme.space.sm
                            height: width
                            onTapped: layout.removeLogo()
                            QiroIcon {
                                anchors.centerIn: parent
                                glyph: ReceiptLayoutIcons.close
                                size: Theme.size.smallIcon
                                color: Theme.grey
                            }
                            Basic.ToolTip.visible: removeHover.hovered
                            Basic.ToolTip.text: screen.texts.receiptLayoutLogoRemove
                            HoverHandler { id: removeHover }
                        }
                    }
                }

                SettingsSectionHeader { label: screen.texts.receiptLayoutWhatToPrint }
                QiroText {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: screen.texts.receiptLayoutDragHint
                    textStyle: Theme.caption
                    color: Theme.grey
                }
                Column {
                    id: activeRows
                    objectName: "receiptActiveBlocks"
                    width: parent.width
                    spacing: Theme.space.xsm
                    Repeater {
                        model: layout.activeBlocks
                        delegate: ReceiptBlockRow {
                            required property var modelData
                            required property int index
                            objectName: "block_" + modelData.name
                            block: modelData
                            width: activeRows.width
                            pitch: height + activeRows.spacing
                            onToggled: layout.toggleBlock(modelData.name)
                            onDragged: steps => {
                                const target = Math.max(0, Math.min(layout.activeBlocks.length - 1, index + steps))
                                layout.moveBlock(index, target > index ? target + 1 : target)
                            }
                        }
                    }
                }
                Column {
                    id: inactiveRows
                    objectName: "receiptInactiveBlocks"
                    width: parent.width
                    spacing: Theme.space.xsm
                    Repeater {
                        model: layout.inactiveBlocks
                        delegate: ReceiptBlockRow {
                            required property var modelData
                            objectName: "block_" + modelData.name
                            block: modelData
                            width: inactiveRows.width
                            onToggled: layout.toggleBlock(modelData.name)
                        }
                    }
                }

                SettingsSectionHeader { label: screen.texts.receiptLayoutHeaderLabel }
                QiroTextField {
                    id: headerField
                    objectName: "receiptHeaderField"
                    width: parent.width
                    hint: screen.texts.receiptLayoutHeaderHint
                    capitalization: QiroTextField.Sentences
                    text: layout.headerText
                    onTextChanged: layout.headerText = text
                }
                ReceiptLengthNote {
                    name: "receiptHeader"
                    width: parent.width
                    length: layout.lengthOf(layout.headerText)
                    maxLength: layout.maxTextLength
                    tooLongText: screen.texts.receiptLayoutTooLong
                }
                SettingsSectionHeader { label: screen.texts.receiptLayoutFooterLabel }
                QiroTextField {
                    id: footerField
                    objectName: "receiptFooterField"
                    width: parent.width
                    hint: screen.texts.receiptLayoutFooterHint
                    capitalization: QiroTextField.Sentences
                    text: layout.footerText
                    onTextChanged: layout.footerText = text
                }
                ReceiptLengthNote {
                    name: "receiptFooter"
                    width: parent.width
                    length: layout.lengthOf(layout.footerText)
                    maxLength: layout.maxTextLength
                    tooLongText: screen.texts.receiptLayoutTooLong
                }

                SettingsSectionHeader { label: screen.texts.receiptLayoutOwnLines }
                QiroText {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: screen.texts.receiptLayoutOwnLinesCaption
                    textStyle: Theme.caption
                    color: Theme.grey
                }
                Repeater {
                    model: layout.customLines
                    delegate: Rectangle {
                        id: lineRow
                        required property var modelData
                        required property int index
                        objectName: "customLine_" + index
                        width: editorColumn.width
                        height: Math.max(ReceiptLayoutTheme.rowHeight, lineText.implicitHeight + 2 * Theme.space.sm)
                        radius: ReceiptLayoutTheme.rowRadius
                        color: Theme.settings.rowFill
                        border.width: ReceiptLayoutTheme.rowBorder
                        border.color: Theme.settings.rowBorderColor
                        QiroText {
                            id: lineText
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.space.md
                            anchors.right: blankIcon.left
                            anchors.rightMargin: Theme.space.sm
                            anchors.verticalCenter: parent.verticalCenter
                            text: lineRow.modelData.text
                            textStyle: Theme.restyle(Theme.bodyMedium, { weight: lineRow.modelData.emphasise ? Font.Bold : Font.Normal })
                            maximumLineCount: 2
                            wrapMode: Text.WordWrap
                            elide: Text.ElideRight
                        }
                        QiroIcon {
                            id: blankIcon
                            anchors.right: removeLine.left
                            anchors.verticalCenter: parent.verticalCenter
                            visible: lineRow.modelData.blank
                            width: visible ? implicitWidth : 0
                            glyph: ReceiptLayoutIcons.note
                            size: Theme.size.smallIcon
                            color: Theme.grey
                        }
                        QiroPressable {
                            id: removeLine
                            objectName: "removeLine_" + lineRow.index
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.space.sm
                            anchors.verticalCenter: parent.verticalCenter
                            width: Theme.size.smallIcon + Theme.space.sm
                            height: width
                            onTapped: layout.removeCustomLine(lineRow.index)
                            QiroIcon {
                                anchors.centerIn: parent
                                glyph: ReceiptLayoutIcons.close
                                size: Theme.size.smallIcon
                                color: Theme.grey
                            }
                        }
                    }
                }
                QiroPressable {
                    objectName: "receiptAddLine"
                    visible: layout.canAddLine
                    width: parent.width
                    height: ReceiptLayoutTheme.segmentHeight
                    onTapped: { Haptics.light(); addLineDialog.ask() }
                    Row {
                        anchors.centerIn: parent
                        spacing: Theme.space.xs
                        QiroIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: ReceiptLayoutIcons.add
                            size: Theme.size.smallIcon
                            color: Theme.accent
                        }
                        QiroText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: screen.texts.receiptLayoutAddLine
                            textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                            color: Theme.accent
                        }
                    }
                }
            }
        }

        Flickable {
            id: previewScroll
            objectName: "widePreview"
            visible: screen.wide
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: ReceiptLayoutTheme.previewColumn
            contentHeight: widePreview.height + Theme.space.md + Theme.space.lg
            clip: true
            Loader {
                id: widePreview
                active: screen.wide
                y: Theme.space.md
                width: previewScroll.width - Theme.space.mdl
                sourceComponent: ReceiptPreview { editor: layout; width: widePreview.width }
            }
        }
    }

    Rectangle {
        id: saveBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: layout.loading ? 0 : save.height + 2 * Theme.space.smd
        visible: !layout.loading
        color: Theme.scaffold
        QiroButton {
            id: save
            objectName: "receiptSaveButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: Theme.space.md
            anchors.verticalCenter: parent.verticalCenter
            label: screen.texts.receiptLayoutSave
            isLoading: layout.saving
            onPressed: layout.save()
        }
    }

    ReceiptAddLineDialog {
        id: addLineDialog
        editor: layout
        onSaved: (text, blank, bold) => layout.addCustomLine(text, blank, bold)
    }

    Basic.Dialog {
        id: resetDialog
        objectName: "receiptResetDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent ? parent.width - 2 * Theme.size.pageMargin : Theme.size.content, Theme.size.content)
        padding: Theme.quantitySheet.padding
        background: Rectangle { radius: Theme.pos.sheetRadius; color: Theme.bottomSheet.color }
        header: QiroText {
            topPadding: Theme.quantitySheet.padding
            leftPadding: Theme.quantitySheet.padding
            rightPadding: Theme.quantitySheet.padding
            text: screen.texts.receiptLayoutReset
            textStyle: Theme.heading4
            wrapMode: Text.WordWrap
        }
        contentItem: ColumnLayout {
            spacing: Theme.space.md
            QiroText {
                Layout.fillWidth: true
                text: screen.texts.receiptLayoutResetMessage
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: Theme.space.sm
                QiroButton {
                    objectName: "receiptResetNo"
                    label: screen.texts.receiptLayoutCancel
                    isOutlined: true
                    onPressed: resetDialog.close()
                }
                QiroButton {
                    objectName: "receiptResetYes"
                    label: screen.texts.receiptLayoutReset
                    color: Theme.error
                    onPressed: { resetDialog.close(); layout.confirmReset() }
                }
            }
        }
    }
}
