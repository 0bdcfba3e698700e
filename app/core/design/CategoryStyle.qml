pragma Singleton
import QtQuick

// Sizes, colours and durations of the category views: the intake form with
// its inputs and photo slots, the details card, the picker, the manager, the
// editor and the field sheet. The colours are the palette's (Theme.palette()).
QtObject {
    id: style

    // Colours that carry a meaning.
    readonly property color error: Theme.palette().error
    readonly property color good: Theme.palette().success
    readonly property color warning: Theme.palette().warning
    readonly property color accent: Theme.palette().accent
    readonly property color mutedLight: Theme.palette().grey
    readonly property color mutedDark: Theme.palette().lightGrey
    readonly property color offPill: Theme.palette().lightGrey
    readonly property color queuedSnack: Theme.palette().grey
    readonly property color sheetDark: Theme.palette().navy
    readonly property color sheetLight: Theme.palette().white

    readonly property real maxWidth: 640          // screens' column on wide windows

    readonly property QtObject section: QtObject {
        readonly property real ring: 44
        readonly property real ringStroke: 3
        readonly property real ringIcon: 20
        readonly property real trackAlpha: 0.18
        readonly property real tintFromLight: 0.09
        readonly property real tintToLight: 0.03
        readonly property real tintFromDark: 0.20
        readonly property real tintToDark: 0.07
        readonly property real borderAlpha: 0.32
        readonly property real radius: 16
        readonly property real padding: 14
        readonly property real groupGap: 12
        readonly property real fieldGap: 18
        readonly property real errorBorderAlpha: 0.4
        readonly property real groupBar: 4
        readonly property real groupBarHeight: 16
        readonly property real counterAlpha: 0.12
        readonly property real chevron: 20
        readonly property int ringMs: 420
        readonly property int swapMs: 280
        readonly property int statusMs: 240
        readonly property int groupFadeMs: 260
        readonly property int groupSlideMs: 280
        readonly property real groupSlide: 0.06
        readonly property int chevronMs: 240
        readonly property int bodyMs: 260
        readonly property int counterMs: 220
    }

    readonly property QtObject input: QtObject {
        readonly property real labelIcon: 18
        readonly property real requiredDot: 6
        readonly property real chipGap: 8
        readonly property real chipDot: 8
        readonly property real chipCheck: 14
        readonly property real chipPaddingH: 12
        readonly property real chipPaddingV: 8
        readonly property real chipRadius: 20
        readonly property real chipBorder: 1
        readonly property real chipSelectedBorder: 1.4
        readonly property real chipSelectedAlpha: 0.12
        readonly property real chipSelectedAlphaDark: 0.22
        readonly property real chipBorderAlpha: 0.75
        readonly property real chipDotAlpha: 0.35
        readonly property real tileRadius: 14
        readonly property real tilePadding: 12
        readonly property real toggleTintAlpha: 0.08
        readonly property real toggleTintAlphaDark: 0.16
        readonly property real toggleBorderAlpha: 0.5
        readonly property real sliderInactiveAlpha: 0.16
        readonly property real sliderTrack: 4
        readonly property real sliderThumb: 18
        readonly property real completeBorderAlpha: 0.6
        readonly property real identifierDigits: 20
        readonly property real identifierSpacing: 2
        readonly property real clearButton: 28
        readonly property real dayCell: 40
        readonly property real dialogWidth: 340
    }

    readonly property QtObject photos: QtObject {
        readonly property real strip: 116
        readonly property real slot: 96
        readonly property real gap: 10
        readonly property real radius: 14
        readonly property real borderAlpha: 0.6
        readonly property real filledBorder: 1.4
        readonly property real removeButton: 22
        readonly property real removeIcon: 14
        readonly property color removeFill: Theme.alpha(Theme.palette().black, 0.55)
        readonly property color shade: Theme.alpha(Theme.palette().black, 0.65)
        readonly property color brokenFill: Theme.alpha(Theme.palette().black, 0.06)
    }

    readonly property QtObject card: QtObject {
        readonly property real radius: 16
        readonly property real padding: 16
        readonly property real groupGap: 12
        readonly property real rowPadding: 10
        readonly property real noticeTintAlpha: 0.10
        readonly property real noticeBorderAlpha: 0.40
        readonly property real pillAlpha: 0.12
        readonly property real pillBorderAlpha: 0.35
        readonly property real pillPaddingH: 10
        readonly property real pillPaddingV: 4
        readonly property real pillRadius: 12
        readonly property real percentBar: 54
        readonly property real percentBarHeight: 6
        readonly property real galleryHeight: 170
        readonly property real sheetShare: 0.9
        readonly property real sheetMinShare: 0.5
        readonly property real sheetMaxShare: 0.95
        readonly property int fadeMs: 260
    }

    readonly property QtObject picker: QtObject {
        readonly property real maxShare: 0.86
        readonly property real iconSquare: 44
        readonly property real iconRadius: 12
        readonly property real tileRadius: 16
        readonly property real tileBorder: 1
        readonly property real selectedBorder: 1.5
        readonly property real selectedBorderAlpha: 0.7
        readonly property real selectedTintAlpha: 0.06
        readonly property real iconTintAlpha: 0.14
        readonly property real dot: 22
        readonly property real chipAlpha: 0.10
        readonly property real chipText: 11
        readonly property real sectionSpacing: 1.2
        readonly property int dotMs: 220
        readonly property int tileFadeMs: 220
        readonly property int tileSlideMs: 280
        readonly property int noneFadeMs: 200
        readonly property int noneSlideMs: 240
        readonly property real tileSlide: 0.1
    }

    readonly property QtObject editor: QtObject {
        readonly property real previewSquare: 56
        readonly property real iconSquare: 44
        readonly property real swatch: 36
        readonly property real swatchRing: 2
        readonly property real fieldIcon: 36
        readonly property real handle: 40
        readonly property real tintAlpha: 0.14
        readonly property real lockBadgeAlpha: 0.14
        readonly property real switchTintAlpha: 0.08
        readonly property int choicesMs: 260
    }
}
