import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Categories

// What the category details card draws from its state: the tracking notice
// (when the handset has no unit yet), the heading with "Edit" and one box
// per group of values. The card feeds it; it keeps nothing of its own.
ColumnLayout {
    id: card

    property var templateRow: ({})
    property var groups: []
    property bool canManage: false
    property bool handsetMissing: false
    property bool busy: false
    property var texts
    readonly property color tone: templateRow.color !== undefined ? templateRow.color : CategoryStyle.accent
    readonly property color muted: Theme.dark ? CategoryStyle.mutedDark : CategoryStyle.mutedLight

    signal track()
    signal edit()
    signal copy(string value)

    spacing: CategoryStyle.card.groupGap

    // Not tracked by IMEI yet.
    Rectangle {
        objectName: "trackNotice"
        visible: card.handsetMissing
        Layout.fillWidth: true
        implicitHeight: notice.implicitHeight + 2 * CategoryStyle.card.padding
        radius: CategoryStyle.card.radius
        color: Theme.alpha(CategoryStyle.warning, CategoryStyle.card.noticeTintAlpha)
        border.width: Theme.size.hairline
        border.color: Theme.alpha(CategoryStyle.warning, CategoryStyle.card.noticeBorderAlpha)
        ColumnLayout {
            id: notice
            anchors.fill: parent
            anchors.margins: CategoryStyle.card.padding
            spacing: Theme.space.sm
            RowLayout {
                spacing: Theme.space.sm
                QiroIcon { glyph: "\ue88e"; variant: "rounded"; size: Theme.size.smallIcon; color: CategoryStyle.warning } // info
                QiroText {
                    Layout.fillWidth: true
                    text: card.texts.catNotTrackedTitle
                    textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                }
            }
            QiroText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: card.texts.catNotTrackedBody
                textStyle: Theme.bodySmall
            }
            QiroButton {
                objectName: "trackButton"
                visible: card.canManage
                Layout.fillWidth: true
                label: card.texts.catTrackHandset
                isLoading: card.busy
                onPressed: card.track()
            }
        }
    }

    // The card body.
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + 2 * CategoryStyle.card.padding
        radius: CategoryStyle.card.radius
        color: Theme.card.color
        border.width: Theme.card.borderWidth
        border.color: Theme.card.border
        ColumnLayout {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: CategoryStyle.card.padding
            spacing: CategoryStyle.card.groupGap
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.space.sm
                QiroIcon {
                    glyph: Icons.categoryIconFor(card.templateRow.iconKey || "")
                    variant: "outlined"
                    size: Theme.size.icon
                    color: card.tone
                }
                QiroText {
                    objectName: "detailsTitle"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: card.texts.catDetailsPrefix + (card.templateRow.name || "") + card.texts.catDetailsSuffix
                    textStyle: Theme.heading4
                }
                QiroPressable {
                    objectName: "editDetails"
                    visible: card.canManage
                    implicitWidth: editRow.implicitWidth + 2 * Theme.space.xs
                    implicitHeight: editRow.implicitHeight + 2 * Theme.space.xs
                    onTapped: card.edit()
                    Row {
                        id: editRow
                        anchors.centerIn: parent
                        spacing: Theme.space.xs
                        QiroIcon { glyph: "\ue3c9"; variant: "rounded"; size: Theme.size.tinyIcon; color: CategoryStyle.accent } // edit
                        QiroText { text: card.texts.catEdit; textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold }); color: CategoryStyle.accent }
                    }
                }
            }
            Repeater {
                model: card.groups
                delegate: ColumnLayout {
                    id: groupBox
                    required property var modelData
                    objectName: "detailGroup_" + modelData.group
                    Layout.fillWidth: true
                    spacing: 0
                    RowLayout {
                        spacing: Theme.space.sm
                        Rectangle { width: CategoryStyle.section.groupBar; height: CategoryStyle.section.groupBarHeight; radius: width / 2; color: card.tone }
                        QiroText {
                            text: groupBox.modelData.title
                            textStyle: Theme.capitals(Theme.labelSmall, { weight: Font.Bold })
                            color: card.muted
                        }
                    }
                    Repeater {
                        model: groupBox.modelData.rows
                        delegate: CategoryDetailRow {
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            row: modelData
                            divider: index > 0
                            texts: card.texts
                            onCopy: (value) => card.copy(value)
                        }
                    }
                }
            }
        }
    }

}
