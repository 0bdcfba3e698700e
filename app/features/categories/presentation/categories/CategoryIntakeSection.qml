import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Categories

// The category part of an intake form: a header tinted with the category's
// colour (progress ring, "Phones & Electronics details", "2 of 5 required"
// or "All required fields done", and "Change"), then one collapsible block
// per group of the template with its field inputs. Everything shown is read
// from the controller at each change.
//
// In:  controller (CategoryIntakeController; the owner makes and deletes
//      it), french (the template's French texts; the language's by
//      default), texts.
// Out: changeCategory(), after a light tap on "Change".
//
//     CategoryIntakeSection { controller: form; width: parent.width; onChangeCategory: picker.show(...) }
ColumnLayout {
    id: section
    objectName: "categoryIntakeSection"

    required property var controller
    property bool french: LocaleCubit.french
    property var texts: AppTexts.current
    readonly property var templ: controller ? controller.templateRow(french) : ({})
    readonly property color tone: templ.color !== undefined ? templ.color : CategoryStyle.accent
    readonly property int total: controller ? (controller.revision, controller.requiredTotal) : 0
    readonly property int done: controller ? (controller.revision, controller.requiredDone) : 0
    readonly property bool allDone: total === 0 || done === total
    readonly property var groups: controller ? controller.groupRows(french) : []

    signal changeCategory()

    spacing: CategoryStyle.section.groupGap

    function groupTitle(name) {
        switch (name) {
        case "identity": return texts.catGroupIdentity
        case "details": return texts.catGroupDetails
        case "physical": return texts.catGroupPhysical
        case "functional": return texts.catGroupFunctional
        case "provenance": return texts.catGroupProvenance
        default: return texts.catGroupMedia
        }
    }

    // The header.
    Rectangle {
        objectName: "intakeHeader"
        Layout.fillWidth: true
        implicitHeight: headerRow.implicitHeight + 2 * CategoryStyle.section.padding
        radius: CategoryStyle.section.radius
        border.width: Theme.size.hairline
        border.color: Theme.alpha(section.tone, CategoryStyle.section.borderAlpha)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop {
                position: 0
                color: Theme.alpha(section.tone, Theme.dark ? CategoryStyle.section.tintFromDark : CategoryStyle.section.tintFromLight)
            }
            GradientStop {
                position: 1
                color: Theme.alpha(section.tone, Theme.dark ? CategoryStyle.section.tintToDark : CategoryStyle.section.tintToLight)
            }
        }
        RowLayout {
            id: headerRow
            anchors.fill: parent
            anchors.margins: CategoryStyle.section.padding
            spacing: Theme.space.smd
            CategoryProgressRing {
                objectName: "progressRing"
                completion: section.controller ? (section.controller.revision, section.controller.completion) : 0
                tone: section.tone
                glyph: Icons.categoryIconFor(section.templ.iconKey || "")
                allDone: section.allDone
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.space.xxs
                QiroText {
                    objectName: "intakeTitle"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: section.texts.catDetailsPrefix + (section.templ.name || "") + section.texts.catDetailsSuffix
                    textStyle: Theme.heading4
                }
                QiroText {
                    objectName: "intakeStatus"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: section.allDone ? section.texts.catAllDone
                                          : section.done + section.texts.catOf + section.total + section.texts.catRequiredSuffix
                    textStyle: Theme.restyle(Theme.bodySmall, { weight: Font.DemiBold })
                    color: section.allDone ? CategoryStyle.good : section.tone
                    Behavior on color { ColorAnimation { duration: Motion.scaled(CategoryStyle.section.statusMs) } }
                }
            }
            QiroPressable {
                objectName: "changeCategory"
                implicitWidth: changeText.implicitWidth + 2 * Theme.space.sm
                implicitHeight: changeText.implicitHeight + 2 * Theme.space.xs
                onTapped: {
                    Haptics.light()
                    section.changeCategory()
                }
                QiroText {
                    id: changeText
                    anchors.centerIn: parent
                    text: section.texts.catChange
                    textStyle: Theme.restyle(Theme.label, { weight: Font.DemiBold })
                    color: section.tone
                }
            }
        }
    }

    Repeater {
        model: section.groups
        delegate: CategoryIntakeGroup {
            id: block
            required property var modelData
            required property int index
            Layout.fillWidth: true
            controller: section.controller
            groupName: modelData.group
            title: section.groupTitle(modelData.group)
            fields: modelData.fields
            tone: section.tone
            french: section.french
            texts: section.texts
            opacity: 0
            Component.onCompleted: entrance.start()
            ParallelAnimation {
                id: entrance
                NumberAnimation { target: block; property: "opacity"; from: 0; to: 1; duration: Motion.scaled(CategoryStyle.section.groupFadeMs) }
            }
        }
    }
}
