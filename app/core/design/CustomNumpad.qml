import QtQuick
import Qiro.Design

// The PIN pad: 1 2 3 / 4 5 6 / 7 8 9 / (space) 0 backspace, keys 80 px,
// rows 12 apart, at most 320 wide and centred. It also takes the physical
// keyboard: digit keys type, Backspace and Delete erase (see
// NumpadKeyInput); it asks for keyboard focus when shown. It keeps no
// digits: it only emits `digit` and `backspace`.
Item {
    id: root

    signal digit(string digit)
    signal backspace()

    // The page stack gives the pad the keyboard once its page has entered.
    readonly property bool autofocus: true
    function takeFocus() { keys.forceActiveFocus() }

    readonly property real keySize: Theme.numpad.key
    readonly property real rowWidth: Math.min(width, Theme.numpad.maxWidth)
    // Equal free space around each of the three keys of a row.
    readonly property real gap: Math.max(0, (rowWidth - 3 * keySize) / 3)

    function slotX(column) { return gap / 2 + column * (keySize + gap) }

    implicitWidth: Theme.numpad.maxWidth
    implicitHeight: 4 * keySize + 3 * Theme.numpad.rowGap

    NumpadKeyInput {
        id: keys
        focus: true
        onDigit: (d) => root.digit(d)
        onBackspace: root.backspace()
        Component.onCompleted: forceActiveFocus()
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.rowWidth
        spacing: Theme.numpad.rowGap

        Repeater {
            model: [["1", "2", "3"], ["4", "5", "6"], ["7", "8", "9"]]

            Item {
                required property var modelData
                width: root.rowWidth
                height: root.keySize

                Repeater {
                    model: parent.modelData

                    NumpadKey {
                        required property string modelData
                        required property int index
                        objectName: "key" + modelData
                        x: root.slotX(index)
                        label: modelData
                        onTapped: root.digit(label)
                    }
                }
            }
        }

        Item {
            width: root.rowWidth
            height: root.keySize

            NumpadKey {
                objectName: "key0"
                x: root.slotX(1)
                label: "0"
                onTapped: root.digit(label)
            }

            QiroPressable {
                objectName: "keyBackspace"
                x: root.slotX(2)
                width: root.keySize
                height: root.keySize
                haptic: true
                onTapped: root.backspace()

                QiroIcon {
                    width: root.keySize
                    height: root.keySize
                    glyph: Icons.backspace
                    variant: "outlined"
                    size: Theme.numpad.backspaceSize
                    color: Theme.numpad.backspace
                }
            }
        }
    }
}
