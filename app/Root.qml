import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Maintenance
import Qiro.Update

// The application's root view. The whole interface follows the user's theme
// and language; while the backend is in maintenance the maintenance screen
// replaces everything below, navigation included, and the pages are built
// anew when it ends. Otherwise the page stack, which the router drives, sits
// under the update gate.
QiroSnackBarHost {
    id: root
    objectName: "root"
    implicitWidth: 1280
    implicitHeight: 720

    Binding {
        target: Theme
        property: "dark"
        value: ThemeCubit.dark
    }
    Binding {
        target: Texts
        property: "language"
        value: LocaleCubit.languageCode
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Loader {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: MaintenanceCubit.active ? maintenance : pages
    }

    Component {
        id: maintenance
        MaintenanceScreen {}
    }

    Component {
        id: pages
        AppUpdateGate {
            QiroPageStack {
                objectName: "pageStack"
                anchors.fill: parent
                initialItem: startPage
            }
        }
    }

    // Until the router arrives: the product name on the page background.
    Component {
        id: startPage
        Rectangle {
            color: Theme.scaffold
            QiroText {
                objectName: "productName"
                anchors.centerIn: parent
                text: AppTexts.current.appTitle
                textStyle: Theme.heading1
                color: Theme.textOnBackground
            }
        }
    }
}
