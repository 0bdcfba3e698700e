import QtQuick
import Qiro.Design

// Under a note or line field of the receipt: "n/120" at the end and, while
// the text is longer than a receipt line holds, the sentence that says so,
// both in the error colour then. The text itself is never cut.
Item {
    id: note

    // Prefix of the object names: <name>Counter, <name>TooLong.
    property string name: ""
    property int length: 0
    property int maxLength: 0
    property string tooLongText: ""
    readonly property bool tooLong: length > maxLength

    implicitHeight: Math.max(counter.implicitHeight, sentence.visible ? sentence.implicitHeight : 0)

    QiroText {
        id: sentence
        objectName: note.name + "TooLong"
        visible: note.tooLong
        anchors.left: parent.left
        anchors.right: counter.left
        anchors.rightMargin: Theme.space.sm
        wrapMode: Text.WordWrap
        text: note.tooLongText.arg(note.maxLength)
        textStyle: Theme.caption
        color: Theme.error
    }
    QiroText {
        id: counter
        objectName: note.name + "Counter"
        anchors.right: parent.right
        text: note.length + "/" + note.maxLength
        textStyle: Theme.caption
        color: note.tooLong ? Theme.error : Theme.grey
    }
}
