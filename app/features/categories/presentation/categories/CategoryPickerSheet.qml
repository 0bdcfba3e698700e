import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Categories

// The category picker: "No category", the Qiro categories and the store's
// own, a search above five templates, and "Manage categories". It only
// answers; applying the choice is the caller's business.
//
// In:  show(storeId, selectedId) offers the store's templates (selectedId
//      "" for no category); showWith(selected, templates) offers given
//      CategoryTemplate values.
// Out: picked(template): a CategoryTemplate value, or null for no category;
//      manageRequested(); dismissed() when closed without a choice.
Basic.Popup {
    id: sheet
    objectName: "categoryPickerSheet"

    property bool french: LocaleCubit.french
    property var texts: AppTexts.current
    readonly property alias pickerState: picker
    property bool answered: false

    signal picked(var template)
    signal manageRequested()
    signal dismissed()

    function show(storeId, selectedId) {
        answered = false
        picker.openForStore(storeId, selectedId || "")
    }
    function showWith(selected, templates) {
        answered = false
        picker.openWith(selected, templates)
    }

    CategoryPickerState {
        id: picker
        objectName: "categoryPickerState"
        french: sheet.french
        onOpened: {
            search.text = ""
            sheet.open()
        }
        onAnswered: {
            sheet.answered = true
            sheet.close()
            if (picker.answerManage())
                sheet.manageRequested()
            else
                sheet.picked(picker.answerTemplate())
        }
    }
    onClosed: if (!answered) dismissed()

    parent: T.Overlay.overlay
    modal: true
    dim: true
    x: parent ? (parent.width - width) / 2 : 0
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
    height: parent ? Math.min(implicitHeight, parent.height * CategoryStyle.picker.maxShare) : 0
    y: parent ? parent.height - height - Qt.inputMethod.keyboardRectangle.height : 0
    padding: Theme.space.md
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside

    background: Rectangle {
        color: Theme.dark ? CategoryStyle.sheetDark : CategoryStyle.sheetLight
        radius: Theme.bottomSheet.radius
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    component SectionLabel: QiroText {
        Layout.fillWidth: true
        Layout.topMargin: Theme.space.sm
        textStyle: Theme.capitals(Theme.labelSmall, { weight: Font.Bold, letterSpacing: CategoryStyle.picker.sectionSpacing })
        color: Theme.grey
    }
    contentItem: ColumnLayout {
        spacing: Theme.space.sm
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: Theme.settings.handleWidth
            height: Theme.settings.handleHeight
            radius: height / 2
            color: Theme.settings.handle
        }
        QiroText {
            Layout.fillWidth: true
            text: sheet.texts.catPickerTitle
            textStyle: Theme.heading4
        }
        QiroText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: sheet.texts.catPickerIntro
            textStyle: Theme.bodySmall
            color: Theme.grey
        }
        QiroTextField {
            id: search
            objectName: "pickerSearch"
            visible: picker.showsSearch
            Layout.fillWidth: true
            hint: sheet.texts.catPickerSearch
            onTextEdited: (typed) => picker.query = typed
            suffix: QiroIcon { glyph: "\ue8b6"; variant: "rounded"; size: Theme.size.smallIcon; color: Theme.grey } // search
        }
        Flickable {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: listColumn.implicitHeight
            contentHeight: listColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: listColumn
                width: list.width
                spacing: Theme.space.sm
                QiroPressable {
                    implicitWidth: 0
                    objectName: "noCategoryTile"
                    visible: picker.showsNoCategory
                    Layout.fillWidth: true
                    implicitHeight: noneRow.implicitHeight + 2 * Theme.space.smd
                    onTapped: {
                        Haptics.selection()
                        picker.pickNone()
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: CategoryStyle.picker.tileRadius
                        color: Theme.card.color
                        border.width: CategoryStyle.picker.tileBorder
                        border.color: Theme.line
                    }
                    RowLayout {
                        id: noneRow
                        anchors.fill: parent
                        anchors.margins: Theme.space.smd
                        spacing: Theme.space.smd
                        Rectangle {
                            width: CategoryStyle.picker.iconSquare
                            height: width
                            radius: CategoryStyle.picker.iconRadius
                            color: Theme.raised
                            QiroIcon { anchors.centerIn: parent; glyph: "\ue15d"; variant: "outlined"; size: Theme.size.icon; color: Theme.grey } // remove_circle_outline
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            QiroText { text: sheet.texts.catNoCategory; textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold }) }
                            QiroText { text: sheet.texts.catNoCategoryHint; textStyle: Theme.bodySmall; color: Theme.grey }
                        }
                        CategorySelectionDot { objectName: "noCategoryDot"; selected: picker.noCategorySelected; tone: CategoryStyle.accent }
                    }
                }
                SectionLabel {
                    objectName: "pickerBuiltInLabel"
                    visible: picker.builtInRows.length > 0
                    text: sheet.texts.catQiroCategories
                }
                Repeater {
                    model: picker.builtInRows
                    delegate: CategoryPickerTile {
                        required property var modelData
                        row: modelData
                        texts: sheet.texts
                        Layout.fillWidth: true
                        onPicked: (id) => picker.pick(id)
                    }
                }
                SectionLabel {
                    objectName: "pickerOwnLabel"
                    visible: picker.ownRows.length > 0
                    text: sheet.texts.catYourCategories
                }
                Repeater {
                    model: picker.ownRows
                    delegate: CategoryPickerTile {
                        required property var modelData
                        row: modelData
                        texts: sheet.texts
                        Layout.fillWidth: true
                        onPicked: (id) => picker.pick(id)
                    }
                }
                QiroText {
                    objectName: "pickerNoMatch"
                    visible: picker.nothingMatches
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.space.md
                    horizontalAlignment: Text.AlignHCenter
                    text: sheet.texts.catNoMatch
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }
            }
        }
        QiroPressable {
            implicitWidth: 0
            objectName: "manageCategories"
            Layout.fillWidth: true
            implicitHeight: Theme.size.sheetRow
            onTapped: picker.manage()
            Row {
                anchors.centerIn: parent
                spacing: Theme.space.sm
                QiroIcon { glyph: "\ue429"; variant: "rounded"; size: Theme.size.smallIcon; color: CategoryStyle.accent } // tune
                QiroText { text: sheet.texts.catManage; textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold }); color: CategoryStyle.accent }
            }
        }
    }
}
