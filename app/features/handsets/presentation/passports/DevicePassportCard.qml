import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Handsets

// One device passport (a passportCardData map): the blocked banner, model,
// variant and status pill, the IMEI, the warranty row, the external-origin
// notice, the sale and owner rows, and the history newest first.
Rectangle {
    id: card
    objectName: "devicePassportCard"

    required property var passport
    property var texts: AppTexts.current
    // The language of the texts finished in C++ (set with `texts`).
    property bool french: LocaleCubit.french

    implicitHeight: column.implicitHeight + 2 * DeviceStyle.passport.cardPadding
    radius: DeviceStyle.passport.cardRadius
    color: Theme.surface
    border.width: DeviceStyle.passport.border
    border.color: passport.blocked ? DeviceStyle.passport.blocked : Theme.line

    component Detail: RowLayout {
        id: detail
        required property string label
        required property string value
        Layout.fillWidth: true
        visible: value !== ""
        spacing: Theme.space.sm
        QiroText {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: detail.label
            textStyle: Theme.bodySmall
            color: Theme.grey
        }
        QiroText {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WordWrap
            text: detail.value
            textStyle: Theme.label
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: DeviceStyle.passport.cardPadding
        spacing: Theme.space.smd

        Rectangle {
            objectName: "blockedBanner"
            Layout.fillWidth: true
            visible: card.passport.blocked
            implicitHeight: bannerRow.implicitHeight + 2 * Theme.space.smd
            radius: Theme.radius.box
            color: DeviceStyle.passport.blocked
            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.margins: Theme.space.smd
                spacing: Theme.space.sm
                QiroIcon {
                    glyph: DeviceStyle.glyphs.block
                    size: Theme.size.smallIcon
                    color: Theme.white
                }
                QiroText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: card.texts.passportBlockedBanner
                    textStyle: Theme.labelSmall
                    color: Theme.white
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space.sm
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.space.xxs
                QiroText {
                    objectName: "passportTitle"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: card.passport.title !== "" ? card.passport.title : card.texts.passportCardDefaultTitle
                    textStyle: Theme.heading4
                }
                QiroText {
                    objectName: "passportVariant"
                    Layout.fillWidth: true
                    visible: card.passport.variantLabel !== ""
                    text: card.passport.variantLabel
                    textStyle: Theme.bodySmall
                    color: Theme.grey
                }
            }
            Rectangle {
                objectName: "statusPill"
                implicitWidth: pillText.implicitWidth + 2 * DeviceStyle.passport.pillPaddingH
                implicitHeight: pillText.implicitHeight + 2 * DeviceStyle.passport.pillPaddingV
                radius: DeviceStyle.passport.pillRadius
                color: "transparent"
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: card.passport.statusColor
                    opacity: DeviceStyle.passport.tintOpacity
                }
                QiroText {
                    id: pillText
                    objectName: "statusText"
                    anchors.centerIn: parent
                    text: card.texts[card.passport.statusTextKey]
                    textStyle: Theme.labelSmall
                    color: card.passport.statusColor
                }
            }
        }

        TextEdit {
            objectName: "passportImei"
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            text: card.passport.imei
            font.family: Theme.fontMono
            font.pixelSize: Theme.bodyMedium.font.pixelSize
            font.letterSpacing: DeviceStyle.passport.imeiLetterSpacing
            color: Theme.textColor
        }

        RowLayout {
            objectName: "warrantyRow"
            Layout.fillWidth: true
            spacing: Theme.space.sm
            QiroIcon {
                Layout.alignment: Qt.AlignTop
                glyph: card.passport.warranty === "valid" ? DeviceStyle.glyphs.shieldTick
                       : card.passport.warranty === "none" ? DeviceStyle.glyphs.shield : DeviceStyle.glyphs.shieldCrossed
                size: Theme.size.smallIcon
                color: card.passport.warrantyColor
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.space.xxs
                QiroText {
                    objectName: "warrantyText"
                    Layout.fillWidth: true
                    text: PassportCardTexts.warranty(card.passport, card.french)
                    textStyle: Theme.label
                    color: card.passport.warrantyColor
                }
                QiroText {
                    objectName: "warrantySource"
                    Layout.fillWidth: true
                    visible: card.passport.warrantySourceTextKey !== ""
                    text: visible ? card.texts[card.passport.warrantySourceTextKey] : ""
                    textStyle: Theme.bodySmall
                    color: Theme.grey
                }
            }
        }

        Rectangle {
            objectName: "externalNotice"
            Layout.fillWidth: true
            visible: card.passport.external
            implicitHeight: noticeColumn.implicitHeight + 2 * Theme.space.smd
            radius: Theme.radius.box
            color: "transparent"
            border.width: DeviceStyle.passport.border
            border.color: Theme.warning
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.warning
                opacity: DeviceStyle.passport.tintOpacity
            }
            RowLayout {
                anchors.fill: parent
                anchors.margins: Theme.space.smd
                spacing: Theme.space.sm
                QiroIcon {
                    Layout.alignment: Qt.AlignTop
                    glyph: DeviceStyle.glyphs.info
                    size: Theme.size.smallIcon
                    color: Theme.warning
                }
                ColumnLayout {
                    id: noticeColumn
                    Layout.fillWidth: true
                    spacing: Theme.space.xxs
                    QiroText {
                        Layout.fillWidth: true
                        text: card.texts.passportNoHistoryTitle
                        textStyle: Theme.label
                        color: Theme.warning
                    }
                    QiroText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: card.texts.passportNoHistoryMessage
                        textStyle: Theme.bodySmall
                    }
                }
            }
        }

        Detail {
            objectName: "externalReceiptRow"
            label: card.texts.passportExternalReceipt
            value: card.passport.external ? card.passport.externalReceiptNote : ""
        }
        Detail { objectName: "soldByRow"; label: card.texts.passportSoldBy; value: card.passport.soldBy }
        Detail { objectName: "soldOnRow"; label: card.texts.passportSoldOn; value: card.passport.soldOn }
        Detail { objectName: "ownerRow"; label: card.texts.passportCurrentOwner; value: card.passport.owner }

        QiroText {
            objectName: "historyLabel"
            visible: card.passport.history.length > 0
            text: card.texts.passportHistory
            textStyle: Theme.capitals(Theme.labelSmall)
            color: Theme.grey
        }

        Repeater {
            objectName: "timeline"
            model: card.passport.history
            delegate: RowLayout {
                id: event
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: DeviceStyle.passport.timelineGap

                Item {
                    Layout.fillHeight: true
                    implicitWidth: DeviceStyle.passport.dot
                    Rectangle {
                        id: dot
                        width: DeviceStyle.passport.dot
                        height: DeviceStyle.passport.dot
                        radius: width / 2
                        y: Theme.space.xs
                        color: event.modelData.newest ? DeviceStyle.passport.newestDot : DeviceStyle.passport.olderDot
                    }
                    Rectangle {
                        visible: event.index < card.passport.history.length - 1
                        anchors.horizontalCenter: dot.horizontalCenter
                        anchors.top: dot.bottom
                        anchors.bottom: parent.bottom
                        width: DeviceStyle.passport.timelineLine
                        color: DeviceStyle.passport.olderDot
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.bottomMargin: Theme.space.sm
                    spacing: Theme.space.xxs
                    QiroText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: event.modelData.title
                        textStyle: Theme.label
                    }
                    QiroText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: event.modelData.subtitle
                        textStyle: Theme.caption
                        color: Theme.grey
                    }
                }
            }
        }
    }
}
