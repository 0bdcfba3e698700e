import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Categories
import Qiro.Inventory

// One value of the category details card: the field's icon and label, then
// the value as plain text, a pill, a percentage bar, a copyable code, or
// (for photos) a small heading and a gallery of the pictures.
ColumnLayout {
    id: line

    required property var row
    property bool divider: false
    property var texts
    readonly property color muted: Theme.dark ? CategoryStyle.mutedDark : CategoryStyle.mutedLight

    signal copy(string value)

    objectName: "detailRow_" + row.key
    spacing: 0

    Rectangle {
        visible: line.divider
        Layout.fillWidth: true
        implicitHeight: Theme.divider.thickness
        color: Theme.divider.color
    }
    // Photos: heading and gallery.
    ColumnLayout {
        visible: line.row.kind === "photos"
        Layout.fillWidth: true
        Layout.topMargin: CategoryStyle.card.rowPadding
        spacing: Theme.space.sm
        RowLayout {
            spacing: Theme.space.sm
            QiroIcon { glyph: Icons.categoryIconFor(line.row.iconKey); variant: "outlined"; size: Theme.size.tinyIcon; color: line.muted }
            QiroText { text: line.row.label; textStyle: Theme.bodySmall; color: line.muted }
        }
        Loader {
            Layout.fillWidth: true
            active: line.row.kind === "photos"
            sourceComponent: ProductImageGallery {
                objectName: "detailGallery_" + line.row.key
                images: line.row.images
                imageHeight: CategoryStyle.card.galleryHeight
            }
        }
    }
    RowLayout {
        visible: line.row.kind !== "photos"
        Layout.fillWidth: true
        Layout.topMargin: CategoryStyle.card.rowPadding
        Layout.bottomMargin: CategoryStyle.card.rowPadding
        spacing: Theme.space.sm
        QiroIcon {
            Layout.alignment: line.row.longText ? Qt.AlignTop : Qt.AlignVCenter
            glyph: Icons.categoryIconFor(line.row.iconKey)
            variant: "outlined"
            size: Theme.size.tinyIcon
            color: line.muted
        }
        QiroText {
            Layout.alignment: line.row.longText ? Qt.AlignTop : Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            elide: Text.ElideRight
            text: line.row.label
            textStyle: Theme.bodySmall
            color: line.muted
        }
        Item {
            Layout.alignment: line.row.longText ? Qt.AlignTop : Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredWidth: line.row.longText ? 3 : 2
            implicitHeight: valueLoader.implicitHeight
            Loader {
                id: valueLoader
                anchors.right: parent.right
                width: parent.width
                active: line.row.kind !== "photos"  // a gallery has no value text
                sourceComponent: line.row.kind === "pill" ? pill
                               : line.row.kind === "percent" ? percent
                               : line.row.kind === "copy" ? copyable : plain
            }
        }
    }

    Component {
        id: plain
        QiroText {
            objectName: "detailText_" + line.row.key
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WordWrap
            maximumLineCount: line.row.longText ? 4 : 2
            elide: Text.ElideRight
            text: line.row.text
            textStyle: Theme.restyle(Theme.bodyMedium, { weight: Font.DemiBold })
        }
    }
    Component {
        id: pill
        Item {
            implicitHeight: capsule.height
            Rectangle {
                id: capsule
                objectName: "detailPill_" + line.row.key
                property color tone: line.row.color
                anchors.right: parent.right
                width: Math.min(parent.width, pillRow.implicitWidth + 2 * CategoryStyle.card.pillPaddingH)
                height: pillRow.implicitHeight + 2 * CategoryStyle.card.pillPaddingV
                radius: CategoryStyle.card.pillRadius
                color: Theme.alpha(tone, CategoryStyle.card.pillAlpha)
                border.width: Theme.size.hairline
                border.color: Theme.alpha(tone, CategoryStyle.card.pillBorderAlpha)
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: Theme.space.xs
                    QiroIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: line.row.mark === "check" ? "\ue5ca" : line.row.mark === "dash" ? "\ue15b" : "\ue061" // check, remove, fiber_manual_record
                        variant: "rounded"
                        size: line.row.mark === "dot" ? Theme.space.sm : Theme.size.tinyIcon
                        color: capsule.tone
                    }
                    QiroText {
                        objectName: "detailPillText_" + line.row.key
                        text: line.row.text
                        elide: Text.ElideRight
                        textStyle: Theme.restyle(Theme.labelSmall, { weight: Font.DemiBold })
                        color: capsule.tone
                    }
                }
            }
        }
    }
    Component {
        id: percent
        Item {
            implicitHeight: percentRow.implicitHeight
            Row {
                id: percentRow
                anchors.right: parent.right
                spacing: Theme.space.sm
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: CategoryStyle.card.percentBar
                    height: CategoryStyle.card.percentBarHeight
                    radius: height / 2
                    color: Theme.alpha(line.row.color, CategoryStyle.input.sliderInactiveAlpha)
                    Rectangle {
                        width: parent.width * line.row.percent / 100
                        height: parent.height
                        radius: parent.radius
                        color: line.row.color
                    }
                }
                QiroText {
                    objectName: "detailPercent_" + line.row.key
                    text: line.row.text
                    textStyle: Theme.restyle(Theme.label, { weight: Font.Bold })
                    color: line.row.color
                }
            }
        }
    }
    Component {
        id: copyable
        QiroPressable {
            implicitWidth: copyRow.implicitWidth
            objectName: "detailCopy_" + line.row.key
            implicitHeight: copyRow.implicitHeight
            onTapped: line.copy(line.row.text)
            Row {
                id: copyRow
                anchors.right: parent.right
                spacing: Theme.space.xs
                QiroText {
                    text: line.row.text
                    textStyle: Theme.mono(Theme.bodyMedium.font.pixelSize)
                }
                QiroIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue14d"; variant: "outlined"; size: Theme.size.tinyIcon; color: line.muted } // content_copy
            }
        }
    }
}
