import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// A modal bottom sheet with a title and one row per choice ({name,
// subtitle, icon, checked}); a tap answers the row's index, closing it
// answers nothing.
Basic.Popup {
    id: sheet
    property string titleText: ""
    property var choices: []
    signal chosen(int index)

    function show(title, list) { titleText = title; choices = list; open() }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    // Takes the keyboard, so Escape closes it.
    focus: true
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    height: Math.min(content.implicitHeight + 2 * Theme.quantitySheet.padding, parent ? parent.height * 0.7 : 0)
    padding: Theme.quantitySheet.padding
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    background: Rectangle { radius: Theme.bottomSheet.radius; color: Theme.bottomSheet.color }

    contentItem: Flickable {
        clip: true
        contentHeight: content.implicitHeight
        ColumnLayout {
            id: content
            width: parent.width
            spacing: Theme.space.xs
            QiroText { text: sheet.titleText; textStyle: Theme.heading4; Layout.bottomMargin: Theme.space.sm }
            Repeater {
                model: sheet.choices
                delegate: QiroPressable {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: sheet.objectName + "Row_" + index
                    Layout.fillWidth: true
                    implicitHeight: Theme.size.sheetRow
                    onTapped: { sheet.close(); sheet.chosen(row.index) }
                    RowLayout {
                        anchors.fill: parent
                        spacing: Theme.space.row
                        QiroIcon {
                            visible: (row.modelData.icon || "") !== ""
                            glyph: row.modelData.icon || ""
                            size: Theme.size.icon
                            color: Theme.grey
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            QiroText { text: row.modelData.name; textStyle: Theme.bodyLarge; elide: Text.ElideRight; Layout.fillWidth: true }
                            QiroText {
                                visible: (row.modelData.subtitle || "") !== ""
                                text: row.modelData.subtitle || ""
                                textStyle: Theme.bodySmall
                                color: Theme.grey
                            }
                        }
                        QiroIcon {
                            visible: row.modelData.checked === true
                            glyph: String.fromCodePoint(0xE5CA)
                            size: Theme.size.icon
                            color: Theme.accent
                        }
                    }
                }
            }
        }
    }
}
