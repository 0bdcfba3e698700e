import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The live preview card: the sample receipt drawn with the layout being
// edited (dimmed while a newer one is drawn), a ring before the first
// picture, the error text when none could be drawn; the caption under it.
Column {
    id: preview
    required property var editor
    spacing: Theme.space.sm

    ReceiptPreviewState { id: previewState; objectName: "receiptPreviewState"; editor: preview.editor }

    Rectangle {
        id: card
        objectName: "receiptPreviewCard"
        width: preview.width
        height: Math.max(ReceiptLayoutTheme.previewMinHeight, picture.implicitHeight)
        radius: ReceiptLayoutTheme.previewRadius
        color: Theme.settings.rowFill
        border.width: ReceiptLayoutTheme.rowBorder
        border.color: Theme.settings.rowBorderColor
        clip: true

        QiroLoading {
            anchors.centerIn: parent
            visible: !previewState.hasPicture && !previewState.failed
            size: ReceiptLayoutTheme.busyRing
        }
        QiroText {
            objectName: "receiptPreviewError"
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.space.md
            visible: !previewState.hasPicture && previewState.failed
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: AppTexts.current.receiptPreviewFailed
            textStyle: Theme.bodySmall
            color: Theme.grey
        }
        ReceiptPictureItem {
            id: picture
            objectName: "receiptPreviewPicture"
            width: parent.width
            height: implicitHeight
            visible: previewState.hasPicture
            image: previewState.picture
            opacity: previewState.rendering ? ReceiptLayoutTheme.renderingOpacity : 1
            Behavior on opacity { NumberAnimation { duration: ReceiptLayoutTheme.pictureFadeMs } }
        }
    }
    QiroText {
        width: preview.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: AppTexts.current.receiptPreviewCaption
        textStyle: Theme.caption
        color: Theme.grey
    }
}
