import QtQuick
import Qiro.Design
import Qiro.Settings

// A settings row that opens something: grey icon, title (optionally in
// `accentColor` with its icon), optional subtitle (grey unless
// `subtitleColor` is set), chevron; the whole card is pressable (selection
// haptic) and emits `tapped`.
QiroPressable {
    id: row
    required property string icon
    required property string title
    property string subtitle: ""
    property var accentColor: undefined
    property var subtitleColor: undefined
    readonly property bool accented: accentColor !== undefined && accentColor !== null

    width: parent ? parent.width : implicitWidth
    height: card.implicitHeight
    haptic: true

    SettingsRowCard {
        id: card
        width: row.width
        innerHeight: Math.max(Theme.settings.rowIcon, texts.implicitHeight)

        QiroIcon {
            id: glyph
            anchors.verticalCenter: parent.verticalCenter
            glyph: row.icon
            size: Theme.settings.rowIcon
            color: row.accented ? row.accentColor : Theme.grey
        }
        Column {
            id: texts
            anchors.left: glyph.right
            anchors.leftMargin: Theme.space.row
            anchors.right: chevron.left
            anchors.rightMargin: Theme.space.sm
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space.xxs
            QiroText {
                width: parent.width
                text: row.title
                textStyle: Theme.label
                color: row.accented ? row.accentColor : Theme.textOnSurface
                elide: Text.ElideRight
            }
            QiroText {
                width: parent.width
                visible: row.subtitle !== ""
                text: row.subtitle
                textStyle: Theme.bodySmall
                color: row.subtitleColor !== undefined && row.subtitleColor !== null ? row.subtitleColor : Theme.grey
                wrapMode: Text.WordWrap
            }
        }
        QiroIcon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            glyph: SettingsIcons.chevronRight
            size: Theme.settings.rowIcon
            color: Theme.grey
        }
    }

}
