import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Handsets
import Qiro.Bloc

// The handset screens as scripts/screenshots renders them, without services
// or cameras: `screen` is one of
//   ImeiScanScreen        the scanner after a barcode that is no IMEI (red box)
//   InAppCameraScreen     the camera page without a camera (its error)
//   PassportLookupScreen  the lookup after a search that found nothing
//   DevicePassportCard    two cards: a sold in-network phone and a blocked
//                         one taken in from outside the network
QiroSnackBarHost {
    id: root

    property string screen: "ImeiScanScreen"
    property string scene: ""
    property bool dark: false
    property string language: "en"

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    readonly property var texts: AppTexts.inLanguage(root.language)

    readonly property var soldCard: ({
        imei: "356938035643809", title: "Samsung Galaxy A14", variantLabel: "128 GB · Black",
        blocked: false, statusTextKey: "passportStatusActive", statusColor: Theme.success,
        warranty: "valid", warrantyDays: 334, warrantyTextKey: "passportWarrantyValid",
        warrantyColor: Theme.success, warrantySourceTextKey: "passportWarrantyNetwork",
        external: false, externalReceiptNote: "", soldBy: "Boutique Akwa", soldOn: "14 Nov 2026",
        owner: "Awa Ndiaye  ·  237699000000",
        history: [
            { title: "sold  ·  Boutique Akwa", subtitle: "14 Nov 2026", newest: true },
            { title: "intake  ·  Boutique Akwa", subtitle: "2 Oct 2026", newest: false }
        ]
    })
    readonly property var blockedCard: ({
        imei: "356938035643809", title: "", variantLabel: "",
        blocked: true, statusTextKey: "passportStatusBlocked", statusColor: Theme.error,
        warranty: "none", warrantyDays: 0, warrantyTextKey: "passportWarrantyNone",
        warrantyColor: Theme.grey, warrantySourceTextKey: "",
        external: true, externalReceiptNote: "Receipt from Phone House, Mokolo", soldBy: "", soldOn: "",
        owner: "",
        history: [
            { title: "blocked", subtitle: "1 Dec 2026  ·  Reported stolen", newest: true },
            { title: "intake  ·  Epicerie Bastos", subtitle: "20 Sep 2026  ·  Off-network intake, receipt unverified", newest: false }
        ]
    })

    Loader {
        id: page
        anchors.fill: parent
        active: root.screen !== "DevicePassportCard"
        onLoaded: root.play()
        Component.onCompleted: {
            if (!active)
                return
            const properties = { texts: root.texts }
            // The scanner stays off (its red box is the picture); the camera
            // page starts and, without a camera, says so.
            if (root.screen === "ImeiScanScreen") {
                properties.autoStart = false
                properties.french = root.language === "fr"
            }
            setSource("qrc:/Qiro/Handsets/" + root.screen + ".qml", properties)
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: root.screen === "DevicePassportCard"
        color: Theme.scaffold
        Flickable {
            anchors.fill: parent
            contentHeight: cards.implicitHeight + 2 * Theme.space.md
            ColumnLayout {
                id: cards
                x: Theme.space.md
                y: Theme.space.md
                width: Math.min(parent.width - 2 * Theme.space.md, DeviceStyle.passport.maxWidth)
                spacing: Theme.space.md
                DevicePassportCard { Layout.fillWidth: true; passport: root.soldCard; texts: root.texts; french: root.language === "fr" }
                DevicePassportCard { Layout.fillWidth: true; passport: root.blockedCard; texts: root.texts; french: root.language === "fr" }
            }
        }
    }

    function stateNamed(item, name) {
        for (let i = 0; i < item.resources.length; ++i) {
            if (item.resources[i].objectName === name)
                return item.resources[i]
        }
        return null
    }

    function play() {
        switch (root.screen) {
        case "ImeiScanScreen":
            stateNamed(page.item, "imeiScanState").detect(["SN R58N12ABCDE"])
            break
        case "PassportLookupScreen": {
            const lookup = stateNamed(page.item, "passportLookupState")
            lookup.query = "+237 699 111 222"
            lookup.search()
            break
        }
        }
    }
}
