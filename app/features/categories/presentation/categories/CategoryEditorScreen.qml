import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Categories

// "New category" / "Edit category" (route /categories/edit, extra
// {storeId, template}): the preview, name and short description, icon and
// colour, the defaults (warranty, unit tracking, swaps), the intake fields
// (a row opens the field sheet; the handle drags a row to another place) and
// "Save", which closes the screen with true. Without the right to manage
// inventory, the lock panel instead.
Rectangle {
    id: screen
    objectName: "categoryEditorScreen"
    color: Theme.scaffold

    property string storeId: ""
    property var template: null
    property var texts: AppTexts.current
    property bool french: LocaleCubit.french
    readonly property alias editorState: editor
    readonly property color tone: "#" + ("00000000" + editor.colorValue.toString(16)).slice(-8)
    readonly property var iconKeys: ["category", "phone", "headphones", "laptop", "grocery", "fashion",
                                     "drink", "pharmacy", "hardware", "beauty", "home", "sparkle"]
    readonly property var colours: [0xFFE94560, 0xFF0F3460, 0xFF10B981, 0xFFF59E0B,
                                    0xFF3B82F6, 0xFF8B5CF6, 0xFFD97706, 0xFF6B7280]
    readonly property var warranties: [0, 1, 3, 6, 12, 24]

    CategoryEditorState {
        id: editor
        objectName: "categoryEditorState"
        onSaved: {
            Haptics.medium()
            SnackBar.show(screen, SnackBar.key("catSaved"), CategoryStyle.good)
        }
    }
    Component.onCompleted: editor.open({ storeId: screen.storeId, template: screen.template })

    function fieldsText(n) { return n + texts.catFieldsSuffix }
    function warrantyText(n) { return texts.catWarrantyPrefix + n + texts.catWarrantySuffix }
    function typeLabel(row) { return french ? row.typeLabelFr : row.typeLabelEn }
    function save() {
        editor.requestSave()
        if (editor.nameError)
            Haptics.heavy()
    }

    component Label: QiroText {
        Layout.fillWidth: true
        Layout.topMargin: Theme.space.md
        textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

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
                objectName: "editorTitle"
                Layout.fillWidth: true
                text: editor.isNew ? screen.texts.catNewCategory : screen.texts.catEditCategory
                textStyle: Theme.appBar.title
            }
        }

        CategoryLockPanel {
            visible: editor.locked
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: Theme.space.lg
            texts: screen.texts
        }

        Flickable {
            id: page
            objectName: "editorPage"
            visible: !editor.locked
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: form.implicitHeight + Theme.space.xxl
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: !fieldList.dragging

            ColumnLayout {
                id: form
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(page.width - 2 * Theme.space.md, CategoryStyle.maxWidth)
                spacing: Theme.space.sm

                // Preview.
                Rectangle {
                    objectName: "editorPreview"
                    Layout.fillWidth: true
                    implicitHeight: previewRow.implicitHeight + 2 * Theme.space.md
                    radius: CategoryStyle.picker.tileRadius
                    color: Theme.card.color
                    border.width: Theme.card.borderWidth
                    border.color: Theme.card.border
                    RowLayout {
                        id: previewRow
                        anchors.fill: parent
                        anchors.margins: Theme.space.md
                        spacing: Theme.space.smd
                        Rectangle {
                            width: CategoryStyle.editor.previewSquare
                            height: width
                            radius: CategoryStyle.picker.iconRadius
                            color: Theme.alpha(screen.tone, CategoryStyle.editor.tintAlpha)
                            QiroIcon { anchors.centerIn: parent; glyph: Icons.categoryIconFor(editor.iconKey); variant: "outlined"; size: Theme.size.largeIcon; color: screen.tone }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            QiroText {
                                objectName: "previewName"
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: editor.name.trim() !== "" ? editor.name.trim() : screen.texts.catNamePlaceholder
                                textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                                color: editor.name.trim() !== "" ? Theme.textColor : Theme.grey
                            }
                            QiroText {
                                visible: editor.tagline.trim() !== ""
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: editor.tagline.trim()
                                textStyle: Theme.bodySmall
                                color: Theme.grey
                            }
                            Flow {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 0   // wraps within the width it is given
                                spacing: Theme.space.xs
                                CategoryMetaChip { tone: screen.tone; objectName: "previewFields"; visible: editor.fields.length > 0; label: screen.fieldsText(editor.fields.length) }
                                CategoryMetaChip { tone: screen.tone; visible: editor.warrantyMonths > 0; label: screen.warrantyText(editor.warrantyMonths) }
                                CategoryMetaChip { tone: screen.tone; visible: editor.tracksUnits; label: screen.texts.catPerUnit }
                                CategoryMetaChip { tone: screen.tone; visible: editor.swapEligible; label: screen.texts.catSwap }
                            }
                        }
                    }
                }

                Label { text: screen.texts.catNamePlaceholder }
                QiroTextField {
                    id: nameField
                    objectName: "categoryName"
                    Layout.fillWidth: true
                    hint: screen.texts.catNameHint
                    capitalization: QiroTextField.Sentences
                    text: editor.name
                    onTextEdited: (typed) => editor.name = typed
                    Rectangle {
                        anchors.fill: parent
                        visible: editor.nameError
                        color: "transparent"
                        radius: Theme.input.radius
                        border.width: Theme.input.errorBorderWidth
                        border.color: CategoryStyle.error
                    }
                }
                QiroText {
                    objectName: "nameError"
                    visible: editor.nameError
                    text: screen.texts.catNameError
                    textStyle: Theme.bodySmall
                    color: CategoryStyle.error
                }
                Label { text: screen.texts.catTaglineLabel }
                QiroTextField {
                    objectName: "categoryTagline"
                    Layout.fillWidth: true
                    hint: screen.texts.catTaglineHint
                    text: editor.tagline
                    onTextEdited: (typed) => editor.tagline = typed
                }

                Label { text: screen.texts.catIconColour }
                Flow {
                    objectName: "iconPicker"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0   // wraps within the width it is given
                    spacing: Theme.space.sm
                    Repeater {
                        model: screen.iconKeys
                        delegate: QiroPressable {
                            required property string modelData
                            readonly property bool chosen: editor.iconKey === modelData
                            objectName: "icon_" + modelData
                            width: CategoryStyle.editor.iconSquare
                            height: width
                            onTapped: {
                                Haptics.selection()
                                editor.iconKey = modelData
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: CategoryStyle.picker.iconRadius
                                color: parent.chosen ? Theme.alpha(screen.tone, CategoryStyle.editor.tintAlpha) : Theme.card.color
                                border.width: parent.chosen ? CategoryStyle.picker.selectedBorder : Theme.size.hairline
                                border.color: parent.chosen ? screen.tone : Theme.line
                            }
                            QiroIcon { anchors.centerIn: parent; glyph: Icons.categoryIconFor(parent.modelData); variant: "outlined"; size: Theme.size.icon; color: parent.chosen ? screen.tone : Theme.grey }
                        }
                    }
                }
                Flow {
                    objectName: "colourPicker"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0   // wraps within the width it is given
                    spacing: Theme.space.sm
                    Repeater {
                        model: screen.colours
                        delegate: QiroPressable {
                            required property var modelData
                            required property int index
                            readonly property bool chosen: editor.colorValue === modelData
                            readonly property color swatch: "#" + ("00000000" + modelData.toString(16)).slice(-8)
                            objectName: "colour_" + index
                            width: CategoryStyle.editor.swatch
                            height: width
                            onTapped: {
                                Haptics.selection()
                                editor.colorValue = modelData
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: parent.swatch
                                border.width: parent.chosen ? CategoryStyle.editor.swatchRing : 0
                                border.color: Theme.textColor
                            }
                            QiroIcon { visible: parent.chosen; anchors.centerIn: parent; glyph: "\ue5ca"; variant: "rounded"; size: Theme.size.smallIcon; color: Theme.white }
                        }
                    }
                }

                Label { text: screen.texts.catDefaults }
                RowLayout {
                    Layout.fillWidth: true
                    QiroText { Layout.fillWidth: true; text: screen.texts.catDefaultWarranty; textStyle: Theme.label }
                    QiroText {
                        objectName: "warrantyValue"
                        text: editor.warrantyMonths > 0 ? editor.warrantyMonths + " " + screen.texts.catMonths : "—"
                        textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                        color: screen.tone
                    }
                }
                Flow {
                    objectName: "warrantyChoices"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0   // wraps within the width it is given
                    spacing: Theme.space.sm
                    Repeater {
                        model: screen.warranties
                        delegate: QiroFilterChip {
                            required property int modelData
                            objectName: "warranty_" + modelData
                            label: String(modelData)
                            selected: editor.warrantyMonths === modelData
                            selectedColor: screen.tone
                            onTap: {
                                Haptics.selection()
                                editor.warrantyMonths = modelData
                            }
                        }
                    }
                }
                CategorySwitchCard {
                    Layout.fillWidth: true
                    tone: screen.tone
                    objectName: "tracksUnitsCard"
                    title: screen.texts.catTrackTitle
                    body: screen.texts.catTrackBody
                    checked: editor.tracksUnits
                    onFlipped: (value) => editor.tracksUnits = value
                }
                CategorySwitchCard {
                    Layout.fillWidth: true
                    tone: screen.tone
                    objectName: "swapCard"
                    title: screen.texts.catSwapTitle
                    body: screen.texts.catSwapBody
                    checked: editor.swapEligible
                    onFlipped: (value) => editor.swapEligible = value
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.space.md
                    QiroText { Layout.fillWidth: true; text: screen.texts.catIntakeFields; textStyle: Theme.restyle(Theme.label, { weight: Font.Bold }) }
                    QiroText {
                        objectName: "fieldsCount"
                        visible: editor.fields.length > 0
                        text: screen.fieldsText(editor.fields.length)
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                    }
                }
                Rectangle {
                    objectName: "noFieldsPanel"
                    visible: editor.fields.length === 0
                    Layout.fillWidth: true
                    implicitHeight: noFields.implicitHeight + 2 * Theme.space.md
                    radius: CategoryStyle.picker.tileRadius
                    color: Theme.raised
                    QiroText {
                        id: noFields
                        anchors.fill: parent
                        anchors.margins: Theme.space.md
                        wrapMode: Text.WordWrap
                        text: screen.texts.catNoFields
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                    }
                }
                CategoryFieldList {
                    id: fieldList
                    objectName: "fieldList"
                    Layout.fillWidth: true
                    editor: editor
                    tone: screen.tone
                    french: screen.french
                    onOpenField: (index) => fieldSheet.edit(index)
                }
                QiroButton {
                    objectName: "addFieldButton"
                    Layout.fillWidth: true
                    label: screen.texts.catAddField
                    icon: Icons.add
                    isOutlined: true
                    color: screen.tone
                    onPressed: fieldSheet.edit(-1)
                }
                QiroButton {
                    objectName: "saveCategoryButton"
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.space.sm
                    label: screen.texts.catSave
                    isLoading: editor.saving
                    onPressed: screen.save()
                }
            }
        }
    }

    CategoryFieldSheet {
        id: fieldSheet
        objectName: "fieldSheet"
        editor: editor
        texts: screen.texts
    }
}
