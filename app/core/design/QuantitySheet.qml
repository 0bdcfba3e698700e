import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design

// Asks for a whole quantity of one product or service in a modal bottom
// sheet: a digits field between minus and plus, quick-add chips and "Max",
// capped at the stock ceiling (pass 9999 when nothing limits it). Open it
// with show(); it ends with `finished(quantity)`: the chosen quantity (at
// least 1), or null when dismissed (tap outside, drag down, Escape/back).
Basic.Popup {
    id: sheet

    property int currentQuantity: 0
    property bool isService: false
    property int stockCeiling: 9999
    property string productName: ""
    // The theme in force when the sheet opened.
    property bool darkAtOpen: Theme.dark
    property var result: null
    readonly property alias input: qty

    signal finished(var quantity)

    function show(current, service, ceiling, name) {
        currentQuantity = current
        isService = service
        stockCeiling = ceiling
        productName = name
        open()
    }

    function finish(quantity) {
        result = quantity
        close()
    }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    x: 0
    width: parent ? parent.width : 0
    y: parent ? parent.height - height + drag.offset : 0
    padding: Theme.quantitySheet.padding
    bottomPadding: Theme.quantitySheet.padding + Qt.inputMethod.keyboardRectangle.height
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside

    onAboutToShow: {
        darkAtOpen = Theme.dark
        result = null
        drag.offset = 0
        qty.start(currentQuantity)
        field.text = qty.text
        field.cursorPosition = field.text.length
        field.forceActiveFocus()
    }
    onClosed: finished(result)

    QuantityInput {
        id: qty
        ceiling: sheet.stockCeiling
        service: sheet.isService
        onChanged: {
            if (field.text !== text) {
                field.text = text
                field.cursorPosition = field.text.length
            }
        }
    }

    background: Rectangle {
        color: Theme.bottomSheet.color
        radius: Theme.quantitySheet.radius

        Rectangle {
            // Square bottom corners.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }

        DragHandler {
            id: drag
            property real offset: 0
            target: null
            xAxis.enabled: false
            onTranslationChanged: offset = Math.max(0, translation.y)
            onActiveChanged: {
                if (active)
                    return
                if (offset > sheet.height / 4)
                    sheet.close()
                else
                    offset = 0
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: Theme.quantitySheet.handleWidth
            implicitHeight: Theme.quantitySheet.handleHeight
            radius: Theme.quantitySheet.handleRadius
            color: Theme.quantitySheet.handle
        }

        QiroText {
            Layout.topMargin: 16
            textStyle: Theme.heading3
            text: Texts.current.quantity
        }

        QiroText {
            Layout.topMargin: 4
            Layout.fillWidth: true
            textStyle: Theme.bodySmall
            color: Theme.grey
            elide: Text.ElideRight
            maximumLineCount: 1
            text: sheet.productName
        }

        QiroText {
            objectName: "stockHint"
            visible: qty.showStockHint
            Layout.topMargin: 4
            textStyle: Theme.caption
            color: qty.atCeiling ? Theme.warning : Theme.info
            text: sheet.stockCeiling + Texts.current.inStock
        }

        RowLayout {
            Layout.topMargin: 20
            Layout.fillWidth: true

            QtyStepButton {
                objectName: "minus"
                glyph: Icons.remove
                active: qty.canDecrement
                onActivated: qty.decrement()
            }

            Basic.TextField {
                id: field
                objectName: "digits"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font: Theme.mono(Theme.quantitySheet.digitsSize).font
                color: Theme.textColor
                placeholderText: Texts.current.quantityHint
                placeholderTextColor: Theme.lightGrey
                inputMethodHints: Qt.ImhDigitsOnly
                background: null
                onTextEdited: {
                    const accepted = qty.edit(text)
                    if (accepted !== text) {
                        text = accepted
                        cursorPosition = text.length
                    }
                }
                onAccepted: {
                    const value = qty.submitValue()
                    if (value > 0)
                        sheet.finish(value)
                }
            }

            QtyStepButton {
                objectName: "plus"
                glyph: Icons.add
                active: qty.canIncrement
                onActivated: qty.increment()
            }
        }

        Flow {
            Layout.topMargin: 16
            Layout.fillWidth: true
            spacing: Theme.quantitySheet.chipGap

            Repeater {
                model: qty.quickSteps

                QtyQuickChip {
                    required property int modelData
                    objectName: "chip" + modelData
                    label: "+" + modelData
                    dark: sheet.darkAtOpen
                    onActivated: qty.add(modelData)
                }
            }

            QtyQuickChip {
                objectName: "chipMax"
                visible: qty.showMax
                label: Texts.current.max
                emphasis: true
                dark: sheet.darkAtOpen
                onActivated: qty.fillToMax()
            }
        }

        QiroButton {
            objectName: "apply"
            Layout.topMargin: 24
            Layout.fillWidth: true
            label: Texts.current.apply
            enabled: qty.canApply
            onPressed: sheet.finish(qty.value)
        }
    }
}
