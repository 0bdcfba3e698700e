import QtQuick
import QtQuick.Layouts
import Qiro.Design

// A serial number or IMEI: the label row and a box of large even digits
// with the field's icon. Digits only, typed or pasted (35-69 38 A keeps
// 356938), at most `maxValue` of them. With `minValue` set, a counter (7/15)
// until the count is reached, then a green check, icon and border. Under the
// box the error once validation marked it, else the check-digit warning.
ColumnLayout {
    id: input

    required property var field
    required property var controller
    property var texts
    readonly property bool error: (controller ? (controller.revision, controller.showsErrorFor(field.key)) : false)
    readonly property bool suspect: (controller ? (controller.revision, controller.isSuspectFor(field.key)) : false)
    readonly property bool counted: field.minValue !== undefined
    readonly property bool complete: counted && box.text.length === field.minValue
    readonly property color muted: Theme.dark ? CategoryStyle.mutedDark : CategoryStyle.mutedLight

    spacing: Theme.space.sm

    function pull() {
        if (!input.controller)
            return
        const stored = input.controller.text(input.field.key)
        if (box.text !== stored)
            box.text = stored
    }
    Component.onCompleted: pull()
    Connections {
        target: input.controller
        function onChanged() { input.pull() }
    }

    CategoryFieldLabel {
        Layout.fillWidth: true
        field: input.field
        error: input.error
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: Theme.size.control
        QiroTextField {
            id: box
            objectName: "identifierBox_" + input.field.key
            anchors.fill: parent
            hint: input.field.hint || ""
            inputMethodHints: Qt.ImhDigitsOnly
            textStyle: Theme.style(Theme.fontMono, CategoryStyle.input.identifierDigits, Font.Medium, 0,
                                   CategoryStyle.input.identifierSpacing)
            field.leftPadding: Theme.input.padding + CategoryStyle.input.labelIcon + Theme.space.sm
            onTextEdited: (typed) => {
                const clean = input.controller.filteredText(input.field.key, typed)
                if (clean !== typed) {
                    box.text = clean
                    return
                }
                if (clean !== input.controller.text(input.field.key))
                    input.controller.setTextFrom(input.field.key, clean)
            }
            suffix: Item {
                implicitWidth: input.counted ? Math.max(counter.implicitWidth, check.width) : 0
                implicitHeight: Theme.size.icon
                QiroText {
                    id: counter
                    objectName: "identifierCounter_" + input.field.key
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    visible: input.counted && !input.complete
                    text: box.text.length + "/" + input.field.minValue
                    textStyle: Theme.caption
                    color: input.muted
                }
                QiroIcon {
                    id: check
                    objectName: "identifierComplete_" + input.field.key
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    visible: input.complete
                    glyph: "\ue86c"   // check_circle
                    variant: "rounded"
                    size: Theme.size.smallIcon
                    color: CategoryStyle.good
                }
            }
        }
        QiroIcon {
            anchors.left: parent.left
            anchors.leftMargin: Theme.input.padding
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.categoryIconFor(input.field.iconKey || "")
            variant: "outlined"
            size: CategoryStyle.input.labelIcon
            color: input.complete && !input.error ? CategoryStyle.good : input.muted
        }
        // Error (wins) or complete border over the box's own.
        Rectangle {
            objectName: "identifierFrame_" + input.field.key
            anchors.fill: parent
            visible: input.error || (input.complete && !box.field.activeFocus)
            color: "transparent"
            radius: Theme.input.radius
            border.width: Theme.input.errorBorderWidth
            border.color: input.error ? CategoryStyle.error : Theme.alpha(CategoryStyle.good, CategoryStyle.input.completeBorderAlpha)
        }
    }
    QiroText {
        objectName: "identifierError_" + input.field.key
        visible: input.error
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        text: input.controller ? (input.texts[input.controller.identifierErrorKey(input.field.key)] || "") : ""
        textStyle: Theme.bodySmall
        color: CategoryStyle.error
    }
    RowLayout {
        objectName: "identifierWarning_" + input.field.key
        visible: !input.error && input.suspect
        Layout.fillWidth: true
        spacing: Theme.space.xs
        QiroIcon { glyph: "\ue002"; variant: "rounded"; size: Theme.size.tinyIcon; color: CategoryStyle.warning } // warning
        QiroText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: input.texts.catImeiCheckDigit
            textStyle: Theme.bodySmall
            color: CategoryStyle.warning
        }
    }
}
