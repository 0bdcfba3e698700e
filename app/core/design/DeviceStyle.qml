pragma Singleton
import QtQuick

// Sizes, colours and glyphs of the handset screens: the full-screen camera
// page, the IMEI scanner over it, and the device passport card. The colours
// are the palette's (QiroPalette) written out: a second singleton of this
// module cannot import the module itself without a cycle with Theme.
QtObject {
    id: style

    // Camera pages draw on black whatever the theme.
    readonly property color cameraBackground: "#000000"
    readonly property color cameraForeground: "#FFFFFF"
    readonly property color cameraVeil: Qt.rgba(0, 0, 0, 0.45)
    readonly property real disabledOpacity: 0.4

    readonly property QtObject scanner: QtObject {
        readonly property real frameWidth: 280
        readonly property real frameHeight: 150
        readonly property real frameBorder: 2
        readonly property real frameRadius: 12
        readonly property color frameColor: "#E94560"
        readonly property real sideMargin: 20
        readonly property real bottomMargin: 28
        readonly property color rejectedFill: Qt.rgba(0xEF / 255, 0x44 / 255, 0x44 / 255, 0.9)
        readonly property real barHeight: 56
    }

    readonly property QtObject camera: QtObject {
        readonly property real shutterRing: 76
        readonly property real shutterDisc: 60
        readonly property real shutterRingWidth: 4
        readonly property real roundButton: 48
        readonly property real controlsBottom: 32
        readonly property real controlsTop: 16
        readonly property real errorIcon: 64
        readonly property color useFill: "#E94560"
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
        readonly property color active: "#10B981"
        readonly property color inStock: "#3B82F6"
        readonly property color swapped: "#F59E0B"
        readonly property color blocked: "#EF4444"
        readonly property color noWarranty: "#6B7280"
        readonly property color newestDot: "#E94560"
        readonly property color olderDot: Qt.rgba(0x9C / 255, 0xA3 / 255, 0xAF / 255, 0.5)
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
    }
}
