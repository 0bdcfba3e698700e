import QtQuick

// Turns `drawn` on once the window has shown the page this sits in: at the
// second frame swapped after the page entered the window (the first may have
// been under way already). A page builds what its first frame does not show
// (a hidden layout, a closed tab or sheet) once `drawn` holds, so that it
// appears sooner and no single build holds the window long.
Item {
    id: watch

    property bool drawn: false
    property int frames: 0

    Connections {
        target: watch.Window.window
        enabled: !watch.drawn
        function onFrameSwapped() {
            watch.frames += 1
            if (watch.frames >= 2) watch.drawn = true
        }
    }
}
