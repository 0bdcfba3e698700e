import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Categories
import Qiro.Handsets

// "Add handsets": a batch of handsets of one product taken into stock one
// by one (IMEI typed or scanned, only what differs asked per phone).
//
// API:
//   productId, storeId  the product and its store (set before open())
//   model               the product's name: the explanation line and the
//                       passports' model (also settable as productName)
//   open()              shows the sheet; its state is made anew each time
//   done(int count)     "Done": the number of handsets added since it opened
//   added(int count)    the same, only when that number is above 0
//   dismissed()         closed any other way (Escape, a tap outside)
// Rights are read from the store state before every write.
Basic.Popup {
    id: sheet
    objectName: "addHandsetsSheet"

    property string productId
    property string storeId
    property string model
    property alias productName: sheet.model
    property var texts: AppTexts.current

    signal done(int count)
    signal added(int count)
    signal dismissed()

    property bool finishing: false
    // The open sheet's state (null while closed), for hosts' tests.
    readonly property var handsetsState: bodyLoader.item ? bodyLoader.item.handsetsState : null

    parent: T.Overlay.overlay
    modal: true
    dim: true
    x: parent ? (parent.width - width) / 2 : 0
    width: parent ? Math.min(parent.width, Theme.size.sheetMaxWidth) : 0
    height: parent ? Math.min(parent.height - Theme.space.xl, implicitHeight) : 0
    y: parent ? parent.height - height : 0
    padding: DeviceStyle.handsets.sheetPadding
    bottomPadding: DeviceStyle.handsets.sheetPadding + Qt.inputMethod.keyboardRectangle.height
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside

    onAboutToShow: finishing = false
    onClosed: if (!finishing) dismissed()

    background: Rectangle {
        color: Theme.scaffold
        radius: DeviceStyle.handsets.sheetRadius
        // Square lower corners: only the top ones are rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Loader {
        id: bodyLoader
        active: sheet.visible
        sourceComponent: sheetBody
    }

    Component {
        id: sheetBody

        Flickable {
            id: scroller
            objectName: "handsetsScroll"
            property alias handsetsState: handsets
            implicitHeight: column.implicitHeight
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            AddHandsetsState {
                id: handsets
                objectName: "addHandsetsState"
                productId: sheet.productId
                storeId: sheet.storeId
                model: sheet.model
                french: Texts.language === "fr"
                Component.onCompleted: start()
                onImeiFocusRequested: imeiField.takeFocus()
                onRemoved: (imei, message) => SnackBar.show(sheet.contentItem, message)
            }

            QiroLoading {
                anchors.centerIn: parent
                visible: handsets.loading
            }

            ColumnLayout {
                id: column
                width: scroller.width
                visible: !handsets.loading
                spacing: DeviceStyle.handsets.sectionGap

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: DeviceStyle.handsets.handle
                    implicitHeight: DeviceStyle.handsets.handleHeight
                    radius: height / 2
                    color: Theme.line
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.space.sm
                    QiroText {
                        Layout.fillWidth: true
                        text: sheet.texts.handsetsTitle
                        textStyle: Theme.heading3
                    }
                    Rectangle {
                        objectName: "addedBadge"
                        visible: handsets.addedCount > 0
                        radius: DeviceStyle.handsets.badgeRadius
                        color: Qt.rgba(DeviceStyle.handsets.price.r, DeviceStyle.handsets.price.g,
                                       DeviceStyle.handsets.price.b, DeviceStyle.handsets.tintOpacity)
                        implicitWidth: badgeText.implicitWidth + 2 * DeviceStyle.handsets.badgePaddingH
                        implicitHeight: badgeText.implicitHeight + 2 * DeviceStyle.handsets.badgePaddingV
                        QiroText {
                            id: badgeText
                            anchors.centerIn: parent
                            text: handsets.addedBadge
                            textStyle: Theme.labelSmall
                            color: DeviceStyle.handsets.price
                        }
                    }
                }

                QiroText {
                    objectName: "explanation"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: handsets.explanation
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.space.xs
                    QiroText {
                        text: sheet.texts.handsetsDiffersHeading
                        textStyle: Theme.restyle(Theme.labelSmall, { capitalization: Font.AllUppercase })
                        color: Theme.grey
                    }
                    QiroText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: sheet.texts.handsetsDiffersHint
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                    }
                }

                Flow {
                    objectName: "differsChips"
                    Layout.fillWidth: true
                    spacing: DeviceStyle.handsets.chipGap
                    Repeater {
                        model: handsets.offered
                        delegate: QiroFilterChip {
                            required property var modelData
                            objectName: "differsChip_" + modelData.key
                            label: modelData.key === "__price" ? sheet.texts.handsetsSellingPrice : modelData.label
                            selected: modelData.selected
                            onTap: handsets.toggleKey(modelData.key)
                        }
                    }
                }

                QiroTextField {
                    id: imeiField
                    objectName: "imeiField"
                    Layout.fillWidth: true
                    hint: sheet.texts.handsetsImeiHint
                    inputMethodHints: Qt.ImhDigitsOnly
                    autofocus: true
                    textStyle: Theme.mono(16)
                    text: handsets.imei
                    onTextEdited: (text) => {
                        handsets.imei = text
                        // The filtered digits replace what was typed or pasted.
                        if (imeiField.text !== handsets.imei) imeiField.text = handsets.imei
                    }
                    onAccepted: if (!handsets.saving) handsets.add()
                    // Typing ends the binding above: what the state sets
                    // afterwards (cleared after an add, a scan) comes here.
                    Connections {
                        target: handsets
                        function onChanged() {
                            if (imeiField.text !== handsets.imei) imeiField.text = handsets.imei
                        }
                    }
                    suffix: QiroPressable {
                        objectName: "scanButton"
                        implicitWidth: Theme.size.icon + Theme.space.md
                        implicitHeight: Theme.size.icon + Theme.space.md
                        tapEnabled: !handsets.saving
                        opacity: handsets.saving ? DeviceStyle.disabledOpacity : 1
                        onTapped: handsets.scan()
                        QiroIcon {
                            anchors.centerIn: parent
                            glyph: DeviceStyle.glyphs.scan
                            size: Theme.size.icon
                            color: DeviceStyle.handsets.accent
                        }
                    }
                }

                QiroText {
                    objectName: "imeiError"
                    Layout.fillWidth: true
                    visible: handsets.errorKey !== "" || handsets.amountError !== ""
                    wrapMode: Text.WordWrap
                    text: handsets.amountError !== "" ? handsets.amountError
                        : handsets.errorKey !== "" ? sheet.texts[handsets.errorKey] : ""
                    textStyle: Theme.bodySmall
                    color: DeviceStyle.handsets.error
                }

                // One input per chosen field, in the template's order. Photos
                // are kept under the handset about to be added.
                Repeater {
                    objectName: "fieldInputs"
                    model: handsets.inputs
                    delegate: Loader {
                        id: fieldInput
                        required property var modelData
                        objectName: "fieldInput_" + modelData.key
                        Layout.fillWidth: true
                        sourceComponent: modelData.type === "photos" ? photoInput : categoryInput

                        Component {
                            id: categoryInput
                            CategoryFieldInput {
                                controller: handsets.controller
                                fieldKey: fieldInput.modelData.key
                                french: handsets.french
                                texts: sheet.texts
                            }
                        }
                        Component {
                            id: photoInput
                            ConditionPhotoSlots {
                                readonly property var values: handsets.controller
                                field: values.fieldRow(fieldInput.modelData.key, handsets.french)
                                slotMap: (values.revision, values.photoMapOf(fieldInput.modelData.key))
                                productId: sheet.productId
                                unitId: handsets.pendingUnitId
                                french: handsets.french
                                texts: sheet.texts
                                onMapWritten: (map) => values.setPhotoMap(fieldInput.modelData.key, map)
                            }
                        }
                    }
                }

                QiroTextField {
                    objectName: "priceField"
                    Layout.fillWidth: true
                    visible: handsets.priceChosen
                    hint: sheet.texts.handsetsSellingPrice
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: handsets.priceText
                    onTextEdited: (text) => handsets.priceText = text
                }

                QiroButton {
                    objectName: "addNextButton"
                    Layout.fillWidth: true
                    label: sheet.texts.handsetsAddNext
                    enabled: !handsets.saving
                    isLoading: handsets.saving
                    onPressed: handsets.add()
                }

                ColumnLayout {
                    objectName: "addedList"
                    Layout.fillWidth: true
                    visible: handsets.addedCount > 0
                    spacing: 0

                    QiroText {
                        Layout.bottomMargin: Theme.space.xs
                        text: sheet.texts.handsetsAddedHeading
                        textStyle: Theme.restyle(Theme.labelSmall, { capitalization: Font.AllUppercase })
                        color: Theme.grey
                    }
                    Repeater {
                        model: handsets.added
                        delegate: RowLayout {
                            required property var modelData
                            objectName: "addedRow_" + modelData.imei
                            Layout.fillWidth: true
                            Layout.topMargin: DeviceStyle.handsets.rowPadding
                            spacing: Theme.space.sm
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.space.xxs
                                QiroText {
                                    text: modelData.imei
                                    textStyle: Theme.mono(14)
                                }
                                QiroText {
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    text: modelData.summary
                                    textStyle: Theme.caption
                                    color: Theme.grey
                                }
                            }
                            QiroPressable {
                                objectName: "removeButton_" + modelData.imei
                                implicitWidth: removeLabel.implicitWidth + 2 * Theme.space.sm
                                implicitHeight: removeLabel.implicitHeight + 2 * Theme.space.xs
                                onTapped: handsets.remove(modelData.unitId)
                                QiroText {
                                    id: removeLabel
                                    anchors.centerIn: parent
                                    text: sheet.texts.handsetsRemove
                                    textStyle: Theme.label
                                    color: DeviceStyle.handsets.remove
                                }
                            }
                        }
                    }
                }

                QiroButton {
                    objectName: "doneButton"
                    Layout.fillWidth: true
                    label: sheet.texts.handsetsDone
                    isOutlined: true
                    onPressed: {
                        sheet.finishing = true
                        const count = handsets.addedCount
                        sheet.close()
                        sheet.done(count)
                        if (count > 0) sheet.added(count)
                    }
                }
            }
        }
    }
}
