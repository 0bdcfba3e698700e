import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Employees

// An employees screen or sheet as scripts/screenshots renders it, in the
// theme and language given: the screen's QML file (`screen`), or over the
// members list one of its sheets when `scene` names it ("invite", "pin",
// "remove"). No services run: the list shows what it shows with no store,
// the detail a member opened by path alone.
QiroSnackBarHost {
    id: root

    property string screen: "EmployeesScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Loader {
        id: page
        anchors.fill: parent
        onLoaded: opener.start()
        Component.onCompleted: setSource("qrc:/Qiro/Employees/" + root.screen + ".qml", { texts: root.texts })
    }

    Timer {
        id: opener
        interval: 100
        onTriggered: {
            if (root.scene === "invite")
                Qt.createComponent("qrc:/Qiro/Employees/InviteEmployeeSheet.qml")
                    .createObject(page.item, { texts: root.texts, employees: null }).open()
            else if (root.scene === "pin")
                Qt.createComponent("qrc:/Qiro/Employees/TempPinSheet.qml")
                    .createObject(page.item, { texts: root.texts, emailSent: false, name: "Nadege Ewane",
                                                           pin: "4821", spacedPin: "4 8 2 1" }).open()
            else if (root.scene === "remove")
                Qt.createComponent("qrc:/Qiro/Employees/ConfirmSheet.qml")
                    .createObject(page.item, { texts: root.texts, title: root.texts.empRemove,
                                                           message: root.texts.empRemoveConfirm,
                                                           confirmLabel: root.texts.empRemove }).open()
        }
    }
}
