import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Maintenance
import Qiro.Update
import Qiro.Router

// The application's root view. The whole interface follows the user's theme
// and language; while the backend is in maintenance the maintenance screen
// replaces everything below, navigation included, and the pages are built
// anew when it ends. Otherwise the page stack, which the router drives, sits
// under the update gate: it starts from the router's pages (the splash
// screen at "/" at first) and follows every go, push and pop.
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
        color: Theme.scaffold
    }

    Loader {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: MaintenanceCubit.active ? maintenance : pages
    }

    // Read from its file when maintenance begins, so that the first frame
    // does not wait for a screen it does not show.
    Component {
        id: maintenance
        Loader {
            source: "qrc:/Qiro/Maintenance/MaintenanceScreen.qml"
        }
    }

    // The router decides whether a section page enters without transition.
    Binding {
        target: Router
        property: "windowWidth"
        value: root.width
    }

    Component {
        id: pages
        AppUpdateGate {
            QiroPageStack {
                id: stack
                objectName: "pageStack"
                anchors.fill: parent

                function operation(page) {
                    return page.animate ? Basic.StackView.Transition : Basic.StackView.Immediate
                }

                // The pages are made here rather than by the stack, so that a
                // page taken off it is deleted in a later turn of its own (the
                // stack deletes the pages it made in the turn that replaces
                // them, after the next page's build).
                function page(route) {
                    return pageComponent.createObject(stack, { route: route })
                }

                Component.onCompleted: {
                    const stacked = Router.pages()
                    for (let i = 0; i < stacked.length; ++i)
                        stack.push(stack.page(stacked[i]), {}, Basic.StackView.Immediate)
                }

                Connections {
                    target: Router
                    function onStackReset(page) {
                        stack.replace(null, stack.page(page), {}, stack.operation(page))
                    }
                    function onPagePushed(page) {
                        stack.push(stack.page(page), {}, stack.operation(page))
                    }
                    function onPagePopped() {
                        stack.pop()
                    }
                }
            }
        }
    }

    Component {
        id: pageComponent
        RoutePage {
            // Taken off the stack (after its exit transition, if any).
            Basic.StackView.onRemoved: destroy(RouterViews.pageDisposalMs)
        }
    }
}
