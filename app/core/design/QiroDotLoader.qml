import QtQuick
import Qiro.Design

// Three pulsing dots (the loader of QiroButton and QiroLoading). The pulse is
// a progress indicator and keeps running under reduced motion.
DotLoader {
    id: loader

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: loader.period
        loops: Animation.Infinite
        running: loader.visible
    }
}
