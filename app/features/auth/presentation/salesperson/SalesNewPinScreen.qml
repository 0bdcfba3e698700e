import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// The salesperson's first login, last step (route /sales/new-pin;
// `firstLoginToken`: the route's extra): a PIN of their own, typed twice.
// No way back; a full progress bar in the success colour on top.
Item {
    id: screen
    objectName: "salesNewPinScreen"

    property string firstLoginToken: ""
    property var texts: AppTexts.current

    SalesNewPinState {
        objectName: "signInState"
        id: newPin
        firstLoginToken: screen.firstLoginToken
    }

    PinSetupView {
        anchors.fill: parent
        pinState: newPin
        texts: screen.texts
        kicker: screen.texts.signInLastStep
        firstTitle: screen.texts.signInSetOwnPin
        confirmTitle: screen.texts.signInConfirmPin
        messageBelowDots: true

        Rectangle {
            objectName: "progressBar"
            width: parent.width
            height: Theme.size.bar
            radius: Theme.radius.bar
            color: Theme.success
        }
    }
}
