import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One row of the add-product form's profit card: the label at the left, the
// amount at the right, bold in `tint` when `strong`.
RowLayout {
    id: row

    property string label: ""
    property string amount: ""
    property bool strong: false
    property color tint: Theme.textColor

    Layout.fillWidth: true
    spacing: Theme.space.sm

    QiroText {
        Layout.fillWidth: true
        text: row.label
        textStyle: Theme.bodyMedium
        color: Theme.grey
    }
    QiroText {
        objectName: row.objectName !== "" ? row.objectName + "Amount" : ""
        text: row.amount
        textStyle: row.strong ? Theme.restyle(Theme.bodyMedium, { weight: Font.Bold }) : Theme.bodyMedium
        color: row.strong ? row.tint : Theme.textColor
    }
}
