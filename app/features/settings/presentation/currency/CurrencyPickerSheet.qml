import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The currency picker: title and line, the search field, the matching
// currencies (symbol badge, name, "code · 25000 in it", a check on the one it
// was opened with) and the footer. A tap on a row emits `picked` with its
// code and closes the sheet; closing it otherwise picks nothing.
SettingsSheet {
    id: sheet
    objectName: "currencyPickerSheet"
    property var texts: AppTexts.current
    required property string selectedCode

    signal picked(string code)

    maxHeightRatio: Theme.settings.pickerMaxHeight
    bodyHeight: parent ? parent.height * maxHeightRatio : 0

    CurrencyPickerState {
        id: picker
        objectName: "currencyPickerState"
        selectedCode: sheet.selectedCode
        searchText: search.text
    }

    Column {
        id: head
        width: parent.width
        spacing: Theme.space.sm
        QiroText { width: parent.width; text: sheet.texts.settingsCurrency; textStyle: Theme.heading3 }
        QiroText {
            width: parent.width
            wrapMode: Text.WordWrap
            text: sheet.texts.settingsPickerLine
            textStyle: Theme.bodySmall
            color: Theme.grey
        }
        QiroTextField {
            id: search
            objectName: "currencySearch"
            width: parent.width
            hint: sheet.texts.settingsPickerSearch
        }
    }

    ListView {
        id: list
        objectName: "currencyRows"
        anchors.top: head.bottom
        anchors.topMargin: Theme.space.smd
        anchors.bottom: footer.top
        anchors.bottomMargin: Theme.space.smd
        width: parent.width
        clip: true
        spacing: Theme.space.sm
        model: picker.rows
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        delegate: QiroPressable {
            id: row
            required property var modelData
            objectName: "currency_" + modelData.code
            width: list.width
            height: Theme.size.control + Theme.space.sm
            property real enter: 0
            opacity: enter
            transform: Translate { y: (1 - row.enter) * Theme.settings.rowSlide * row.height }
            NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.settings.rowSlideMs) }
            onTapped: {
                Haptics.selection()
                sheet.picked(modelData.code)
                sheet.close()
            }
            Rectangle {
                anchors.fill: parent
                radius: Theme.settings.rowRadius
                color: row.modelData.selected ? Theme.alpha(Theme.accent, Theme.settings.tintAlpha) : Theme.raised
                border.width: row.modelData.selected ? Theme.settings.rowBorder * 1.5 : Theme.listItem.borderWidth
                border.color: row.modelData.selected ? Theme.accent : Theme.lightGrey
            }
            Rectangle {
                id: badge
                anchors.left: parent.left
                anchors.leftMargin: Theme.space.smd
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.settings.badgeSize
                height: Theme.settings.badgeSize
                radius: Theme.radius.box
                color: Theme.alpha(Theme.accent, Theme.settings.tintAlpha)
                QiroText {
                    anchors.fill: parent
                    anchors.margins: Theme.space.xs
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: row.modelData.symbol
                    textStyle: Theme.labelSmall
                    color: Theme.accent
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Column {
                anchors.left: badge.right
                anchors.leftMargin: Theme.space.smd
                anchors.right: check.left
                anchors.rightMargin: Theme.space.sm
                anchors.verticalCenter: parent.verticalCenter
                QiroText { width: parent.width; text: row.modelData.name; textStyle: Theme.label; elide: Text.ElideRight }
                QiroText {
                    width: parent.width
                    text: row.modelData.caption
                    textStyle: Theme.bodySmall
                    color: Theme.grey
                    elide: Text.ElideRight
                }
            }
            QiroIcon {
                id: check
                anchors.right: parent.right
                anchors.rightMargin: Theme.space.smd
                anchors.verticalCenter: parent.verticalCenter
                visible: row.modelData.selected
                glyph: SettingsIcons.checkCircle
                size: Theme.size.smallIcon
                color: Theme.accent
            }
        }
    }

    Row {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: Theme.space.sm
        QiroIcon { glyph: SettingsIcons.info; size: Theme.size.tinyIcon; color: Theme.grey }
        QiroText {
            width: footer.width - Theme.size.tinyIcon - footer.spacing
            wrapMode: Text.WordWrap
            text: sheet.texts.settingsPickerFooter
            textStyle: Theme.caption
            color: Theme.grey
        }
    }
}
