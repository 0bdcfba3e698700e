import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A line of the payment summary: a caption at the left, a value at the right.
RowLayout {
    property string label: ""
    property string value: ""
    property var valueColor: undefined
    Layout.fillWidth: true
    QiroText { Layout.fillWidth: true; text: parent.label; textStyle: Theme.caption; color: Theme.grey }
    QiroText {
        text: parent.value
        textStyle: Theme.label
        color: parent.valueColor !== undefined ? parent.valueColor : (Theme.dark ? Theme.white : QiroPalette.ink)
    }
}
