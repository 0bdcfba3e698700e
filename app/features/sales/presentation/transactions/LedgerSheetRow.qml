import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One choice of a ledger sheet: a label across a tappable row.
QiroPressable {
    id: row
    property string label
    implicitHeight: Theme.size.sheetRow
    implicitWidth: text.implicitWidth
    QiroText {
        id: text
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textStyle: Theme.bodyLarge
    }
}
