import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Categories

// "Categories" (route /categories): the store's own categories, then the
// Qiro ones, each with its use; a custom row opens the editor, a Qiro row an
// unsaved copy; the menu duplicates and deletes; "New category" builds one.
// Without the right to manage inventory, the lock panel instead.
Rectangle {
    id: screen
    objectName: "categoryManagerScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    property bool french: LocaleCubit.french
    readonly property alias managerState: manager

    CategoryManagerState {
        id: manager
        objectName: "categoryManagerState"
        french: screen.french
        onDeleted: {
            Haptics.medium()
            SnackBar.show(screen, SnackBar.key("catDeleted"))
        }
    }
    Component.onCompleted: manager.reload()

    component SectionHeading: QiroText {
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
                objectName: "managerTitle"
                Layout.fillWidth: true
                text: screen.texts.catManagerTitle
                textStyle: Theme.appBar.title
            }
        }

        CategoryLockPanel {
            visible: manager.locked
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: Theme.space.lg
            texts: screen.texts
        }

        QiroLoading {
            objectName: "managerLoading"
            visible: !manager.locked && manager.loading
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.space.xxl
            size: Theme.size.loader
        }
        Item { visible: !manager.locked && manager.loading; Layout.fillHeight: true }

        Flickable {
            id: list
            objectName: "managerList"
            visible: !manager.locked && !manager.loading
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: listColumn.implicitHeight + Theme.space.xxxl * 2
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: listColumn
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(list.width - 2 * Theme.space.md, CategoryStyle.maxWidth)
                spacing: Theme.space.sm
                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.catManagerIntro
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }
                SectionHeading { text: screen.texts.catYourCategories }
                Repeater {
                    model: manager.customRows
                    delegate: CategoryManagerTile {
                        required property var modelData
                        row: modelData
                        texts: screen.texts
                        Layout.fillWidth: true
                        onOpen: (id) => manager.tapRow(id)
                        onDuplicate: (id) => manager.duplicateRow(id)
                        onRemove: (row) => deleteDialog.ask(row)
                    }
                }
                Rectangle {
                    objectName: "noOwnPanel"
                    visible: manager.customRows.length === 0
                    Layout.fillWidth: true
                    implicitHeight: emptyColumn.implicitHeight + 2 * Theme.space.lg
                    radius: CategoryStyle.picker.tileRadius
                    color: Theme.card.color
                    border.width: Theme.card.borderWidth
                    border.color: Theme.card.border
                    ColumnLayout {
                        id: emptyColumn
                        anchors.fill: parent
                        anchors.margins: Theme.space.lg
                        spacing: Theme.space.xs
                        QiroIcon { Layout.alignment: Qt.AlignHCenter; glyph: "\ue429"; variant: "rounded"; size: Theme.size.panelIcon; color: Theme.grey } // tune
                        QiroText {
                            Layout.alignment: Qt.AlignHCenter
                            text: screen.texts.catNoOwnTitle
                            textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                        }
                        QiroText {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: screen.texts.catNoOwnBody
                            textStyle: Theme.bodySmall
                            color: Theme.grey
                        }
                    }
                }
                SectionHeading { text: screen.texts.catQiroCategories }
                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: screen.texts.catBuiltInNote
                    textStyle: Theme.bodySmall
                    color: Theme.grey
                }
                Repeater {
                    model: manager.builtInRows
                    delegate: CategoryManagerTile {
                        required property var modelData
                        row: modelData
                        texts: screen.texts
                        Layout.fillWidth: true
                        onOpen: (id) => manager.tapRow(id)
                        onDuplicate: (id) => manager.duplicateRow(id)
                        onRemove: (row) => deleteDialog.ask(row)
                    }
                }
            }
        }
    }

    // "New category".
    QiroPressable {
        objectName: "newCategoryButton"
        visible: !manager.locked && !manager.loading
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.space.lg
        implicitWidth: fabRow.implicitWidth + 2 * Theme.space.lg
        implicitHeight: Theme.size.control
        onTapped: manager.newCategory()
        Rectangle { anchors.fill: parent; radius: CategoryStyle.picker.tileRadius; color: CategoryStyle.accent }
        Row {
            id: fabRow
            anchors.centerIn: parent
            spacing: Theme.space.sm
            QiroIcon { glyph: Icons.add; variant: "rounded"; size: Theme.size.icon; color: Theme.white }
            QiroText { text: screen.texts.catNewCategory; textStyle: Theme.button; color: Theme.white }
        }
    }

    // "Delete this category?"
    Basic.Popup {
        id: deleteDialog
        objectName: "deleteDialog"
        property var row: null
        function ask(target) {
            row = target
            open()
        }
        parent: T.Overlay.overlay
        modal: true
        dim: true
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        width: Math.min(parent ? parent.width - 2 * Theme.space.lg : 0, CategoryStyle.input.dialogWidth + Theme.space.xxl)
        padding: Theme.space.lg
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        background: Rectangle { color: Theme.dark ? CategoryStyle.sheetDark : CategoryStyle.sheetLight; radius: Theme.radius.tile }
        contentItem: ColumnLayout {
            spacing: Theme.space.smd
            QiroText { Layout.fillWidth: true; wrapMode: Text.WordWrap; text: screen.texts.catDeleteTitle; textStyle: Theme.heading4 }
            QiroText { Layout.fillWidth: true; wrapMode: Text.WordWrap; text: screen.texts.catDeleteBody; textStyle: Theme.bodyMedium }
            Rectangle {
                objectName: "deleteUsageNotice"
                readonly property int usage: deleteDialog.row ? manager.usage(deleteDialog.row.id) : 0
                visible: usage > 0
                Layout.fillWidth: true
                implicitHeight: usageRow.implicitHeight + 2 * Theme.space.sm
                radius: Theme.radius.box
                color: Theme.alpha(CategoryStyle.warning, CategoryStyle.card.noticeTintAlpha)
                RowLayout {
                    id: usageRow
                    anchors.fill: parent
                    anchors.margins: Theme.space.sm
                    spacing: Theme.space.sm
                    QiroIcon { glyph: "\ue88e"; variant: "rounded"; size: Theme.size.smallIcon; color: CategoryStyle.warning } // info
                    QiroText {
                        objectName: "deleteUsageText"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: parent.parent.usage + screen.texts.catUsageSuffix
                        textStyle: Theme.bodySmall
                        color: CategoryStyle.warning
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                Basic.Button {
                    objectName: "deleteCancel"
                    flat: true
                    text: screen.texts.catCancel
                    onClicked: deleteDialog.close()
                }
                Basic.Button {
                    objectName: "deleteConfirm"
                    flat: true
                    text: screen.texts.catDelete
                    palette.buttonText: CategoryStyle.error
                    onClicked: {
                        const id = deleteDialog.row.id
                        deleteDialog.close()
                        manager.deleteRow(id)
                    }
                }
            }
        }
    }
}
