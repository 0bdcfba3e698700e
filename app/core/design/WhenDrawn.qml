import QtQuick

// Turns `drawn` on once the window has prepared a frame of the page this
// sits in (its first frame is then drawn while the rest is built). A page
// builds what its first frame does not show (a hidden layout, a closed tab
// or sheet) once `drawn` holds, so that it appears sooner and no single
// build holds the window long. Frames asked for before the page entered the
// window do not count.
Item {
    id: watch

    property bool drawn: false

    function markDrawn() { drawn = true }

    Connections {
        target: watch.Window.window
        enabled: !watch.drawn
        // Emitted on this thread as a frame is prepared, before its polish
        // and its sync: the turn after it has the page in the frame.
        function onAfterAnimating() { Qt.callLater(watch.markDrawn) }
    }
}
