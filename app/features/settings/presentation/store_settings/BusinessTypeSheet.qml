import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// "What does this business sell?": one row per business type, the store's
// current one checked. A row closes the sheet with its value; dismissing
// the sheet chooses nothing.
SettingsSheet {
    id: sheet
    objectName: "businessTypeSheet"
    required property var state
    property var texts: AppTexts.current

    Column {
        width: parent.width
        spacing: Theme.space.sm

        QiroText {
            width: parent.width
            bottomPadding: Theme.space.sm
            text: sheet.texts.storeSetBusinessQuestion
            textStyle: Theme.heading4
            wrapMode: Text.WordWrap
        }
        Repeater {
            model: sheet.state.businessTypes
            QiroPressable {
                required property var modelData
                objectName: "businessType_" + modelData.value
                width: parent.width
                height: Theme.size.sheetRow
                haptic: true
                onTapped: {
                    const chosen = modelData.value
                    const owner = sheet.state
                    sheet.close()
                    owner.chooseBusinessType(chosen)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.settings.rowRadius
                    color: modelData.current ? Theme.alpha(Theme.accent, Theme.settings.tintAlpha) : Theme.settings.rowFill
                    border.width: Theme.settings.rowBorder
                    border.color: modelData.current ? Theme.accent : Theme.settings.rowBorderColor
                    QiroText {
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.listItem.padding
                        anchors.right: mark.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        textStyle: Theme.label
                        elide: Text.ElideRight
                    }
                    QiroIcon {
                        id: mark
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.listItem.padding
                        anchors.verticalCenter: parent.verticalCenter
                        visible: modelData.current
                        glyph: StoreSettingsIcons.check
                        size: Theme.settings.rowIcon
                        color: Theme.accent
                    }
                }
            }
        }
    }
}
