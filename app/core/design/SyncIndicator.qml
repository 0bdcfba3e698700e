import QtQuick
import Qiro.Design

// A 20 px cloud for a sync status, compared exactly (case-sensitive):
// "synced" green, "pending" amber, "failed" red, anything else a grey
// outlined cloud.
QiroIcon {
    id: root

    required property string status

    readonly property var looks: ({
        "synced": { glyph: Icons.cloudDone, color: Theme.success, variant: "rounded" },
        "pending": { glyph: Icons.cloudUpload, color: Theme.warning, variant: "rounded" },
        "failed": { glyph: Icons.cloudOff, color: Theme.error, variant: "rounded" }
    })
    readonly property var look: looks.hasOwnProperty(status) ? looks[status]
                                : { glyph: Icons.cloud, color: Theme.lightGrey, variant: "outlined" }

    size: Theme.syncIndicator.size
    glyph: look.glyph
    color: look.color
    variant: look.variant
}
