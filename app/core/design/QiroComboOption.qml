import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design

// One choice in the list of a drop-down (`combo`), drawn as plain text: a
// product name or a column heading shows as it is held. Any ComboBox takes
// it as its delegate: `delegate: QiroComboOption { combo: picker }`.
Basic.ItemDelegate {
    id: option

    required property var combo
    required property int index
    required property var model
    required property var modelData

    width: ListView.view ? ListView.view.width : implicitWidth
    text: combo.textRole ? (Array.isArray(combo.model) ? modelData[combo.textRole] : model[combo.textRole]) : modelData
    font.weight: combo.currentIndex === index ? Font.DemiBold : Font.Normal
    highlighted: combo.highlightedIndex === index
    hoverEnabled: combo.hoverEnabled
    palette.text: combo.palette.text
    palette.highlightedText: combo.palette.highlightedText
    contentItem: QiroText {
        text: option.text
        font: option.font
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: option.highlighted ? option.palette.highlightedText : option.palette.text
    }
}
