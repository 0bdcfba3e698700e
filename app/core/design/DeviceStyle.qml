pragma Singleton
import QtQuick

// Sizes, colours and glyphs of the handset screens: the full-screen camera
// page, the IMEI scanner over it, and the device passport card. The colours
// are the palette's (Theme.palette()) but for the blended severity.
QtObject {
    id: style

    // Camera pages draw on black whatever the theme.
    readonly property color cameraBackground: Theme.palette().black
    readonly property color cameraForeground: Theme.palette().white
    readonly property color cameraVeil: Theme.alpha(Theme.palette().black, 0.45)
    readonly property real disabledOpacity: 0.4

    readonly property QtObject scanner: QtObject {
        readonly property real frameWidth: 280
        readonly property real frameHeight: 150
        readonly property real frameBorder: 2
        readonly property real frameRadius: 12
        readonly property color frameColor: Theme.palette().accent
        readonly property real sideMargin: 20
        readonly property real bottomMargin: 28
        readonly property color rejectedFill: Theme.alpha(Theme.palette().error, 0.9)
        readonly property real barHeight: 56
    }

    // The add-handsets sheet and the product units panel.
    readonly property QtObject handsets: QtObject {
        readonly property real sheetRadius: 20
        readonly property real sheetPadding: 20
        readonly property real handle: 40
        readonly property real handleHeight: 4
        readonly property real chipGap: 8
        readonly property real sectionGap: 16
        readonly property real badgePaddingH: 10
        readonly property real badgePaddingV: 3
        readonly property real badgeRadius: 10
        readonly property real imeiLetterSpacing: 1.2
        readonly property real rowPadding: 10
        readonly property real tileGap: 8
        readonly property real tileRadius: 14
        readonly property real tilePadding: 14
        readonly property real dot: 8
        readonly property real divider: 1
        readonly property real chipRadius: 10
        readonly property real chipPaddingH: 10
        readonly property real chipPaddingV: 4
        readonly property real slide: 8
        readonly property int fadeMs: 240
        readonly property int chevronMs: 240
        readonly property int expandMs: 260
        readonly property color accent: Theme.palette().accent
        readonly property color price: Theme.palette().success
        readonly property color conditionsChip: Theme.palette().info
        readonly property color remove: Theme.palette().error
        readonly property color error: Theme.palette().error
        readonly property color muted: Theme.palette().grey
        readonly property real tintOpacity: 0.12
        // Option severities: 0 green, 1 amber, 2 amber blended 55 % towards
        // red, anything else red.
        readonly property color severity0: Theme.palette().success
        readonly property color severity1: Theme.palette().warning
        readonly property color severity2: Qt.rgba(241.7 / 255, 108.5 / 255, 42.35 / 255, 1)
        readonly property color severityHigh: Theme.palette().error
        function severityColor(severity) {
            return severity === 0 ? severity0 : severity === 1 ? severity1 : severity === 2 ? severity2 : severityHigh
        }
    }

    readonly property QtObject camera: QtObject {
        readonly property real shutterRing: 76
        readonly property real shutterDisc: 60
        readonly property real shutterRingWidth: 4
        readonly property real roundButton: 48
        readonly property real controlsBottom: 32
        readonly property real controlsTop: 16
        readonly property real errorIcon: 64
        readonly property color useFill: Theme.palette().accent
    }

    readonly property QtObject passport: QtObject {
        readonly property real maxWidth: 640
        readonly property real cardRadius: 16
        readonly property real cardPadding: 16
        readonly property real border: 1
        readonly property real pillRadius: 12
        readonly property real pillPaddingH: 10
        readonly property real pillPaddingV: 4
        readonly property real tintOpacity: 0.12
        readonly property real dot: 10
        readonly property real timelineLine: 2
        readonly property real timelineGap: 14
        readonly property real imeiLetterSpacing: 1.5
        readonly property real slide: 12
        readonly property int fadeMs: 260
        readonly property color active: Theme.palette().success
        readonly property color inStock: Theme.palette().info
        readonly property color swapped: Theme.palette().warning
        readonly property color blocked: Theme.palette().error
        readonly property color noWarranty: Theme.palette().grey
        readonly property color newestDot: Theme.palette().accent
        readonly property color olderDot: Theme.alpha(Theme.palette().lightGrey, 0.5)
    }

    // Material glyphs (code points of the bundled Material Icons font).
    readonly property QtObject glyphs: QtObject {
        readonly property string torchOn: "\ue3e7"
        readonly property string torchOff: "\ue3e6"
        readonly property string switchCamera: "\uefeb"
        readonly property string camera: "\ue412"
        readonly property string close: "\ue5cd"
        readonly property string search: "\ue8b6"
        readonly property string searchOff: "\uea76"
        readonly property string block: "\ue14b"
        readonly property string shieldTick: "\ue8e8"
        readonly property string shield: "\ue9e0"
        readonly property string shieldCrossed: "\ue9d4"
        readonly property string info: "\ue88e"
        readonly property string qrCode: "\uef6b"
        readonly property string add: "\ue145"
        readonly property string expand: "\ue5cf"
        readonly property string scan: "\uf206"
    }
}
