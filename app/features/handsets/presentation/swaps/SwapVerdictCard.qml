import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc

// The network verdict of an IMEI check: red for a blocked passport, green
// for a known one, blue when no passport was found. Fades in and slides up
// slightly. `blockedTitle` is the red card's first line.
Rectangle {
    id: card
    objectName: "verdictCard"

    required property string verdict        // "blocked", "known" or "unknown"
    required property string model
    required property string blockedTitle
    property var texts: AppTexts.current

    readonly property color tone: verdict === "blocked" ? Theme.error : verdict === "known" ? Theme.success : Theme.info

    implicitHeight: body.implicitHeight + 2 * Theme.space.md
    radius: Theme.swap.noticeRadius
    color: Theme.alpha(tone, Theme.dark ? Theme.swap.verdictAlphaDark : Theme.swap.verdictAlpha)
    border.width: Theme.size.hairline
    border.color: Theme.alpha(tone, Theme.swap.borderAlpha)

    opacity: 0
    transform: Translate {
        id: lift
        y: card.height * Theme.swap.verdictSlide
        Behavior on y { NumberAnimation { duration: Motion.scaled(Theme.swap.verdictSlideIn); easing.type: Easing.OutCubic } }
    }
    Component.onCompleted: { opacity = 1; lift.y = 0 }
    Behavior on opacity { NumberAnimation { duration: Motion.scaled(Theme.swap.verdictFade) } }

    RowLayout {
        id: body
        anchors.fill: parent
        anchors.margins: Theme.space.md
        spacing: Theme.space.smd
        QiroIcon {
            Layout.alignment: Qt.AlignTop
            glyph: card.verdict === "blocked" ? "\ue14b" : card.verdict === "known" ? "\uef76" : "\ue8fd"  // block, verified, help
            variant: "rounded"
            size: Theme.size.icon
            color: card.tone
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space.xxs
            QiroText {
                objectName: "verdictTitle"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: card.verdict === "blocked" ? card.blockedTitle
                      : card.verdict === "known" ? card.texts.swapVerdictKnown : card.texts.swapVerdictUnknown
                textStyle: Theme.swap.verdictTitle
                color: card.tone
            }
            QiroText {
                objectName: "verdictLine"
                Layout.fillWidth: true
                visible: text.length > 0
                wrapMode: Text.WordWrap
                text: card.verdict === "unknown" ? card.texts.swapVerdictUnknownBody : card.model
                textStyle: Theme.caption
                color: Theme.grey
            }
        }
    }
}
