import QtQuick
import QtQuick.Layouts
import Qiro.Design

// One group of the intake form: a heading (bar, title, the required count
// of the group, a chevron) and its field inputs. Starts open; a press on the
// heading turns over what is shown. A group with a field showing an error is
// held open with a red border whatever its own flag says.
Rectangle {
    id: group

    required property var controller
    required property string groupName
    required property string title
    required property var fields
    property color tone: CategoryStyle.accent
    property bool french: false
    property var texts
    property bool open: true
    readonly property bool hasError: (controller ? (controller.revision, controller.groupShowsError(groupName)) : false)
    readonly property bool shownOpen: open || hasError
    readonly property int total: (controller ? (controller.revision, controller.groupRequiredTotal(groupName)) : 0)
    readonly property int done: (controller ? (controller.revision, controller.groupRequiredDone(groupName)) : 0)

    objectName: "intakeGroup_" + groupName
    implicitHeight: column.implicitHeight + 2 * CategoryStyle.section.padding
    radius: CategoryStyle.section.radius
    color: Theme.card.color
    border.width: hasError ? Theme.size.hairline : Theme.card.borderWidth
    border.color: hasError ? Theme.alpha(CategoryStyle.error, CategoryStyle.section.errorBorderAlpha) : Theme.card.border
    clip: true

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: CategoryStyle.section.padding
        spacing: 0

        QiroPressable {
            implicitWidth: 0
            objectName: "groupHeading_" + group.groupName
            Layout.fillWidth: true
            implicitHeight: heading.implicitHeight
            onTapped: {
                Haptics.selection()
                group.open = !group.shownOpen
            }
            RowLayout {
                id: heading
                anchors.fill: parent
                spacing: Theme.space.sm
                Rectangle {
                    width: CategoryStyle.section.groupBar
                    height: CategoryStyle.section.groupBarHeight
                    radius: width / 2
                    color: group.tone
                }
                QiroText {
                    objectName: "groupTitle_" + group.groupName
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: group.title
                    textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                }
                // The group's required count, 2/3.
                Rectangle {
                    id: counter
                    objectName: "groupCounter_" + group.groupName
                    property color tint: group.done === group.total ? CategoryStyle.good : group.tone
                    visible: group.total > 0
                    implicitWidth: counterText.implicitWidth + 2 * Theme.space.sm
                    implicitHeight: counterText.implicitHeight + Theme.space.xs
                    radius: height / 2
                    color: Theme.alpha(tint, CategoryStyle.section.counterAlpha)
                    Behavior on tint { ColorAnimation { duration: Motion.scaled(CategoryStyle.section.counterMs) } }
                    QiroText {
                        id: counterText
                        objectName: "groupCounterText_" + group.groupName
                        anchors.centerIn: parent
                        text: group.done + "/" + group.total
                        textStyle: Theme.restyle(Theme.labelSmall, { weight: Font.Bold })
                        color: counter.tint
                    }
                }
                QiroIcon {
                    glyph: "\ue5cf"   // expand_more
                    variant: "rounded"
                    size: CategoryStyle.section.chevron
                    color: Theme.grey
                    rotation: group.shownOpen ? 180 : 0
                    Behavior on rotation {
                        NumberAnimation { duration: Motion.scaled(CategoryStyle.section.chevronMs); easing.type: Easing.OutCubic }
                    }
                }
            }
        }
        Item {
            id: bodyClip
            objectName: "groupBody_" + group.groupName
            Layout.fillWidth: true
            property real openHeight: group.shownOpen ? body.implicitHeight + CategoryStyle.section.fieldGap : 0
            Layout.preferredHeight: openHeight
            clip: true
            visible: openHeight > 0
            Behavior on openHeight {
                NumberAnimation { duration: Motion.scaled(CategoryStyle.section.bodyMs); easing.type: Easing.OutCubic }
            }
            ColumnLayout {
                id: body
                y: CategoryStyle.section.fieldGap
                width: parent.width
                spacing: CategoryStyle.section.fieldGap
                Repeater {
                    model: group.fields
                    delegate: CategoryFieldInput {
                        required property var modelData
                        Layout.fillWidth: true
                        controller: group.controller
                        fieldKey: modelData.key
                        french: group.french
                        texts: group.texts
                    }
                }
            }
        }
    }
}
