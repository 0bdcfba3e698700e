import QtQuick
import Qiro.Design

// Theme.syncIndicator: made when a view first reads it (see ThemeGroups).
QtObject {
    readonly property real size: 20
}
