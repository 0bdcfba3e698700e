import QtQuick
import Qiro.Design
import Qiro.Handsets
import Qiro.Bloc

// The add-handsets sheet as scripts/screenshots renders it, without
// services: `screen` is AddHandsetsSheet; the scene "used" chooses screen,
// back and battery and the selling price, and "error" adds 14 digits, so
// the sheet shows "An IMEI is 15 digits.".
QiroSnackBarHost {
    id: root

    property string screen: "AddHandsetsSheet"
    property string scene: ""
    property bool dark: false
    property string language: "en"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    AddHandsetsSheet {
        id: sheet
        productId: "p1"
        storeId: "s1"
        model: "Samsung Galaxy A14"
        texts: AppTexts.inLanguage(root.language)
    }

    // A popup opens once the scene is in its window.
    Timer {
        interval: 50
        running: true
        onTriggered: {
            sheet.open()
            Qt.callLater(root.play)
        }
    }

    function play() {
        const handsets = sheet.handsetsState
        if (!handsets)
            return
        if (root.scene === "used" || root.scene === "error") {
            for (const key of ["cond_screen", "cond_back", "battery_health", "__price"])
                handsets.toggleKey(key)
        }
        if (root.scene === "error") {
            handsets.imei = "35693803564380"
            handsets.add()
        }
    }
}
