import QtQuick
import Qiro.Bloc
import Qiro.Auth

// The salesperson's PIN step (route /sales/pin; `email` and `isFirstLogin`
// from the route's extra, a first login with no e-mail without one).
Item {
    id: screen
    objectName: "salesPinScreen"

    property string email: ""
    property bool isFirstLogin: true
    property var texts: AppTexts.current

    SalesPinState {
        objectName: "signInState"
        id: pin
        email: screen.email
        isFirstLogin: screen.isFirstLogin
    }

    PinLoginView {
        anchors.fill: parent
        pinState: pin
        texts: screen.texts
        subtitle: screen.isFirstLogin ? screen.texts.signInTemporaryPinPrompt : screen.texts.signInOwnPinPrompt
        notice: screen.isFirstLogin ? screen.texts.signInFirstLoginNotice : ""
    }
}
