import QtQuick
import Qiro.Design

// Item `index` of a StaggerGroup: fades in while rising 12 px into place
// during its slot of the group's run. Without a group (or when the group
// skips its entrance) it shows its content at once.
Item {
    id: root

    property StaggerGroup group: null
    property int index: 0
    readonly property real progress: !group || group.skip ? 1
                                     : Motion.staggerValue(group.progress, index, group.itemCount)

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    opacity: progress
    transform: Translate { y: (1 - root.progress) * Motion.staggerRise }
    layer.enabled: progress < 1
}
