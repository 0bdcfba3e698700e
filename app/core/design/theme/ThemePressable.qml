import QtQuick
import Qiro.Design

// Theme.pressable: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real pressedScale: 0.97
}
