import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Qiro.Design

// A card with a title, a line of text and a switch; a tap anywhere turns the
// value over. The owner keeps the value and hands it back as `checked`.
QiroPressable {
    implicitWidth: 0
    id: card

    property string title
    property string body
    property bool checked
    property color tone: CategoryStyle.accent

    signal flipped(bool value)

    pressedScale: 1
    implicitHeight: switchRow.implicitHeight + 2 * Theme.space.smd
    onTapped: {
        Haptics.light()
        card.flipped(!card.checked)
    }
    Rectangle {
        anchors.fill: parent
        radius: CategoryStyle.picker.tileRadius
        color: Theme.card.color
        border.width: Theme.card.borderWidth
        border.color: Theme.card.border
    }
    RowLayout {
        id: switchRow
        anchors.fill: parent
        anchors.margins: Theme.space.smd
        spacing: Theme.space.sm
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space.xxs
            QiroText { Layout.fillWidth: true; wrapMode: Text.WordWrap; text: card.title; textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold }) }
            QiroText { Layout.fillWidth: true; wrapMode: Text.WordWrap; text: card.body; textStyle: Theme.bodySmall; color: Theme.grey }
        }
        Basic.Switch {
            checked: card.checked
            palette.highlight: card.tone
            palette.dark: card.tone
            onToggled: {
                Haptics.light()
                card.flipped(checked)
            }
        }
    }
}
