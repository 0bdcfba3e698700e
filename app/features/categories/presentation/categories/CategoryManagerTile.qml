import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design

// One category of the manager: the icon square in the category's colour,
// the name (with the lock badge for a Qiro category), the tagline or field
// count and the use, and the menu: Edit (own categories), Duplicate, Delete
// (own categories). A tap elsewhere on the row opens it.
QiroPressable {
    implicitWidth: 0
    id: tile
    required property var row
    property var texts

    signal open(string id)
    signal duplicate(string id)
    signal remove(var row)

    objectName: "managerRow_" + row.id
    implicitHeight: tileRow.implicitHeight + 2 * Theme.space.smd
    onTapped: tile.open(tile.row.id)
    Rectangle {
        anchors.fill: parent
        radius: CategoryStyle.picker.tileRadius
        color: Theme.card.color
        border.width: Theme.card.borderWidth
        border.color: Theme.card.border
    }
    RowLayout {
        id: tileRow
        anchors.fill: parent
        anchors.margins: Theme.space.smd
        spacing: Theme.space.smd
        Rectangle {
            width: CategoryStyle.editor.iconSquare
            height: width
            radius: CategoryStyle.picker.iconRadius
            color: Theme.alpha(tile.row.color, CategoryStyle.editor.tintAlpha)
            QiroIcon { anchors.centerIn: parent; glyph: Icons.categoryIconFor(tile.row.iconKey); variant: "outlined"; size: Theme.size.icon; color: tile.row.color }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space.xxs
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.space.xs
                QiroText {
                    objectName: "managerRowName"
                    Layout.fillWidth: !tile.row.builtIn
                    Layout.maximumWidth: tileRow.width
                    elide: Text.ElideRight
                    text: tile.row.name
                    textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                }
                Rectangle {
                    objectName: "lockBadge"
                    visible: tile.row.builtIn
                    implicitWidth: badgeRow.implicitWidth + 2 * Theme.space.xsm
                    implicitHeight: badgeRow.implicitHeight + Theme.space.xxs * 2
                    radius: height / 2
                    color: Theme.alpha(Theme.grey, CategoryStyle.editor.lockBadgeAlpha)
                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: Theme.space.xxs
                        QiroIcon { glyph: "\ue897"; variant: "rounded"; size: Theme.size.tinyIcon - 4; color: Theme.grey } // lock
                        QiroText { text: tile.texts.catLockBadge; textStyle: Theme.caption; color: Theme.grey }
                    }
                }
                Item { Layout.fillWidth: tile.row.builtIn }
            }
            QiroText {
                objectName: "managerRowSubtitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: tile.row.subtitle
                textStyle: Theme.bodySmall
                color: Theme.grey
            }
        }
        QiroPressable {
            objectName: "rowMenu_" + tile.row.id
            implicitWidth: Theme.size.panelIcon
            implicitHeight: Theme.size.panelIcon
            onTapped: menu.popup()
            QiroIcon { anchors.centerIn: parent; glyph: "\ue5d4"; variant: "rounded"; size: Theme.size.icon; color: Theme.grey } // more_vert
            Basic.Menu {
                id: menu
                objectName: "rowMenu"
                Basic.MenuItem {
                    objectName: "menuEdit"
                    visible: !tile.row.builtIn
                    height: visible ? implicitHeight : 0
                    text: tile.texts.catEdit
                    onTriggered: tile.open(tile.row.id)
                }
                Basic.MenuItem {
                    objectName: "menuDuplicate"
                    text: tile.texts.catDuplicate
                    onTriggered: {
                        Haptics.light()
                        tile.duplicate(tile.row.id)
                    }
                }
                Basic.MenuItem {
                    objectName: "menuDelete"
                    visible: !tile.row.builtIn
                    height: visible ? implicitHeight : 0
                    text: tile.texts.catDelete
                    palette.windowText: CategoryStyle.error
                    onTriggered: tile.remove(tile.row)
                }
            }
        }
    }
}
