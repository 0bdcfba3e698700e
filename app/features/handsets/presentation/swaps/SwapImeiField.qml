import QtQuick
import Qiro.Design

// The IMEI input of the swap and trade-in forms over the `form` state's
// `imei`. The state keeps only digits, at most 15, and refuses a digit typed
// into a full input; when it keeps less than was typed, the field shows what
// it kept and the caret stays where the user was typing instead of jumping
// to the end, where the next keys would be cut off.
QiroTextField {
    id: imeiField

    required property var form

    inputMethodHints: Qt.ImhDigitsOnly
    text: form.imei
    onTextEdited: typed => {
        const caret = imeiField.field.cursorPosition
        imeiField.form.imei = typed
        if (imeiField.text === typed) return
        const dropped = typed.length - imeiField.text.length
        imeiField.field.cursorPosition = Math.max(0, Math.min(caret - dropped, imeiField.text.length))
    }
}
