import QtQuick
import Qiro.Update

// Wraps the application's pages. Rebuilt with every answer of the update
// check; as this build never reports an update it always shows its content
// unchanged.
Item {
    id: gate
    objectName: "appUpdateGate"
    default property alias content: holder.data
    readonly property bool updateDue: AppUpdateCubit.updateDue

    Item {
        id: holder
        anchors.fill: parent
    }
}
