import QtQuick
import Qiro.Bloc
import Qiro.Auth

// The owner login's PIN step (route /login/pin; `phoneNumber`: the E.164
// number of the phone step).
Item {
    id: screen
    objectName: "loginPinScreen"

    property string phoneNumber: ""
    property var texts: AppTexts.current

    LoginPinState {
        objectName: "signInState"
        id: pin
        phoneNumber: screen.phoneNumber
    }

    PinLoginView {
        anchors.fill: parent
        pinState: pin
        texts: screen.texts
        showForgotPin: true
        onForgotPin: pin.forgotPin()
    }
}
