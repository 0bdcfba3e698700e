import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// The last step of "Forgot PIN?" (route /reset-pin/set; `setupToken`: the
// token the code check gave): the new PIN, typed twice.
Item {
    id: screen
    objectName: "resetPinScreen"

    property string setupToken: ""
    property var texts: AppTexts.current

    ResetPinState {
        objectName: "signInState"
        id: reset
        setupToken: screen.setupToken
    }

    PinSetupView {
        anchors.fill: parent
        pinState: reset
        texts: screen.texts
        firstTitle: screen.texts.signInCreatePin
        confirmTitle: screen.texts.signInConfirmPin

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            onPressed: reset.back()
        }
    }
}
