import QtQuick
import Qiro.Design

// A group of `itemCount` items that enter one after another (35 ms apart,
// 220 ms each) the first time the group `groupId` is shown in this process.
// Later showings, and any under reduced motion, show everything at once.
// Its items are StaggeredEntrance elements whose `group` is this group.
Item {
    id: group

    required property int itemCount
    required property string groupId
    property real progress: 0
    property bool skip: false

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height

    NumberAnimation {
        id: run
        target: group
        property: "progress"
        from: 0
        to: 1
        duration: Motion.staggerDuration(group.itemCount)
    }

    Component.onCompleted: {
        if (Motion.beginStagger(groupId)) {
            run.start()
        } else {
            skip = true
            progress = 1
        }
    }
}
