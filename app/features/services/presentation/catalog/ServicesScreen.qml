import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Services

// The store's service catalogue: search by name, one card per service
// (inactive ones marked) with its category and minutes and its price
// ("Price on request" at 0), delete after a question, and the editor for a
// new or a tapped service, which reloads the list after a save. Adding,
// editing and deleting are offered only to who may change the catalogue.
Item {
    id: screen
    objectName: "servicesScreen"
    property var texts: AppTexts.current
    readonly property alias servicesState: catalogue

    function snack(message, kind) {
        SnackBar.show(screen, message, kind === "error" ? Theme.error : kind === "success" ? Theme.success : undefined)
    }
    function openEditor(id) {
        editorState.start(id === "" ? ({}) : catalogue.serviceFor(id))
        editor.visible = true
    }

    ServicesState {
        id: catalogue
        objectName: "servicesState"
        onNotice: (message, kind) => screen.snack(message, kind)
    }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    ServicesBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: screen.texts.svcCatalogTitle
    }

    QiroTextField {
        id: search
        objectName: "servicesSearch"
        anchors { top: bar.bottom; topMargin: Theme.space.sm }
        x: RouterViews.contentInset(screen.width) + Theme.space.md
        width: screen.width - 2 * x
        hint: screen.texts.svcSearchHint
        icon: String.fromCodePoint(0xE8B6)
        onTextEdited: t => catalogue.searchText = t
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: parent.bottom; topMargin: Theme.space.md }

        ListTileShimmer {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            visible: catalogue.loading
        }

        ColumnLayout {
            objectName: "servicesError"
            anchors.centerIn: parent
            visible: !catalogue.loading && catalogue.error !== ""
            spacing: Theme.space.md
            QiroIcon { Layout.alignment: Qt.AlignHCenter; glyph: String.fromCodePoint(0xE000); size: Theme.size.heroIcon; color: Theme.grey }
            QiroText { Layout.alignment: Qt.AlignHCenter; text: catalogue.error; textStyle: Theme.bodyLarge }
            QiroButton {
                objectName: "servicesRetry"
                Layout.alignment: Qt.AlignHCenter
                label: screen.texts.svcRetry
                isOutlined: true
                onPressed: catalogue.reload()
            }
        }

        QiroEmptyState {
            objectName: "servicesEmpty"
            anchors.fill: parent
            visible: catalogue.empty
            icon: Icons.engineering
            title: screen.texts.svcEmptyTitle
            message: screen.texts.svcEmptyMessage
        }

        ListView {
            id: list
            objectName: "servicesList"
            anchors.fill: parent
            anchors.leftMargin: RouterViews.contentInset(screen.width) + Theme.space.md
            anchors.rightMargin: RouterViews.contentInset(screen.width) + Theme.space.md
            visible: !catalogue.loading && catalogue.error === "" && !catalogue.empty
            clip: true
            spacing: Theme.space.sm
            bottomMargin: Theme.space.xxxl + Theme.size.control
            model: catalogue.services
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            delegate: QiroPressable {
                id: card
                required property var modelData
                objectName: "serviceCard_" + modelData.name
                width: list.width
                implicitHeight: cardBody.implicitHeight + 2 * Theme.space.md
                onTapped: if (catalogue.canManage) screen.openEditor(card.modelData.id)
                Rectangle { anchors.fill: parent; radius: Theme.radius.box; color: Theme.surface }
                RowLayout {
                    id: cardBody
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: Theme.space.md; rightMargin: Theme.space.xs }
                    spacing: Theme.space.sm
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.space.xxs
                        QiroText { Layout.fillWidth: true; text: card.modelData.name; textStyle: Theme.label; elide: Text.ElideRight }
                        QiroText { visible: card.modelData.hasDetail; text: card.modelData.detail; textStyle: Theme.bodySmall; color: Theme.grey }
                        QiroText {
                            objectName: "serviceInactive_" + card.modelData.name
                            visible: !card.modelData.active
                            text: card.modelData.inactiveText
                            textStyle: Theme.labelSmall
                            color: Theme.warning
                        }
                    }
                    QiroText { text: card.modelData.priceText; textStyle: Theme.label; color: Theme.accent }
                    Basic.ToolButton {
                        objectName: "serviceDelete_" + card.modelData.name
                        visible: catalogue.canManage
                        onClicked: { deleteDialog.serviceId = card.modelData.id; deleteDialog.ask(screen.texts.svcDeleteTitle, screen.texts.svcDeleteMessage) }
                        contentItem: QiroIcon { glyph: String.fromCodePoint(0xE872); size: Theme.size.smallIcon; color: Theme.grey }
                        background: Item {}
                    }
                }
            }
        }
    }

    QiroButton {
        objectName: "servicesAdd"
        visible: catalogue.canManage
        anchors { right: parent.right; bottom: parent.bottom; margins: Theme.space.md }
        label: screen.texts.svcAddService
        icon: Icons.add
        onPressed: screen.openEditor("")
    }

    ServicesDialog {
        id: deleteDialog
        objectName: "serviceDeleteDialog"
        property string serviceId: ""
        noLabel: screen.texts.svcCancel
        yesLabel: screen.texts.svcDelete
        yesColor: Theme.error
        onAnswered: catalogue.deleteService(serviceId)
    }

    // The editor, over the list while open.
    AddServiceScreen {
        id: editor
        anchors.fill: parent
        visible: false
        editorState: ServiceEditorState {
            id: editorState
            objectName: "serviceEditorState"
            onNotice: (message, kind) => screen.snack(message, kind)
            onSaved: { editor.visible = false; catalogue.reload() }
        }
        onClosed: editor.visible = false
    }
}
