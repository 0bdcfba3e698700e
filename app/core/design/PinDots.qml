import QtQuick
import Qiro.Design

// A centred row of `length` PIN dots, the first `filled` of them filled,
// all red when `error`.
Row {
    id: root

    property int length: 4
    property int filled: 0
    property bool error: false

    Repeater {
        model: root.length

        PinDot {
            required property int index
            objectName: "pinDot" + index
            filled: index < root.filled
            error: root.error
        }
    }
}
