import QtQuick
import QtTest
import Qiro.Design
import Qiro.Handsets
import Qiro.Bloc

// The handset views: the scanner's red box, the camera page without a
// camera, the passport card's rows that show only with their values, and
// the lookup's not-found panel.
TestCase {
    id: testCase
    name: "DeviceViews"
    when: windowShown
    visible: true
    width: 420
    height: 800

    Component {
        id: scanComponent
        Loader { width: 420; height: 800; source: "qrc:/Qiro/Handsets/ImeiScanScreen.qml"; onLoaded: item.autoStart = false }
    }
    Component {
        id: cameraComponent
        Loader { width: 420; height: 800; source: "qrc:/Qiro/Handsets/InAppCameraScreen.qml" }
    }
    Component {
        id: lookupComponent
        Loader { width: 420; height: 800; source: "qrc:/Qiro/Handsets/PassportLookupScreen.qml" }
    }
    Component {
        id: cardComponent
        DevicePassportCard { width: 400 }
    }

    function stateOf(item, name) {
        for (let i = 0; i < item.resources.length; ++i) {
            if (item.resources[i].objectName === name)
                return item.resources[i]
        }
        return null
    }

    function bareCard(changes) {
        const card = {
            imei: "356938035643809", title: "", variantLabel: "", blocked: false,
            statusTextKey: "passportStatusInStock", statusColor: "#3B82F6",
            warranty: "none", warrantyDays: 0, warrantyTextKey: "passportWarrantyNone", warrantyColor: "#6B7280",
            warrantySourceTextKey: "", external: false, externalReceiptNote: "",
            soldBy: "", soldOn: "", owner: "", history: []
        }
        for (const key in changes) card[key] = changes[key]
        return card
    }

    function test_aRejectedBarcodeShowsItsValueInTheRedBox() {
        const loader = createTemporaryObject(scanComponent, testCase)
        tryVerify(() => loader.status === Loader.Ready)
        const box = findChild(loader.item, "rejectedBox")
        verify(!box.visible)
        stateOf(loader.item, "imeiScanState").detect(["SN R58N12"])
        verify(box.visible)
        compare(findChild(loader.item, "rejectedText").text,
                "That barcode is not an IMEI (SN R58N12). Try the other barcode on the box.")
    }

    function test_theCameraPageWithoutACameraShowsWhy() {
        const loader = createTemporaryObject(cameraComponent, testCase)
        tryVerify(() => loader.status === Loader.Ready)
        const state = stateOf(loader.item, "inAppCameraState")
        if (state.cameraCount > 0)
            skip("this machine has a camera")
        verify(findChild(loader.item, "cameraError").visible)
        compare(findChild(loader.item, "cameraErrorText").text, "No camera found on this device.")
        verify(!findChild(loader.item, "cameraSpinner").visible)
        verify(!findChild(loader.item, "switchCameraButton").visible)
    }

    function test_aBarePassportShowsOnlyTitleStatusImeiAndWarranty() {
        const card = createTemporaryObject(cardComponent, testCase, { passport: bareCard({}) })
        compare(findChild(card, "passportTitle").text, "Device passport")
        compare(findChild(card, "statusText").text, "In stock")
        compare(findChild(card, "passportImei").text, "356938035643809")
        compare(findChild(card, "warrantyText").text, "No warranty on record")
        for (const name of ["blockedBanner", "passportVariant", "warrantySource", "externalNotice",
                            "externalReceiptRow", "soldByRow", "soldOnRow", "ownerRow", "historyLabel"])
            verify(!findChild(card, name).visible, name)
    }

    function test_aBlockedExternalPassportWithHistory() {
        const card = createTemporaryObject(cardComponent, testCase, { passport: bareCard({
            blocked: true, statusTextKey: "passportStatusBlocked", external: true,
            externalReceiptNote: "Receipt from Phone House", warranty: "valid", warrantyDays: 1,
            warrantyTextKey: "passportWarrantyValid", warrantySourceTextKey: "passportWarrantyShop",
            history: [{ title: "blocked", subtitle: "1 Dec 2026", newest: true }]
        }) })
        verify(findChild(card, "blockedBanner").visible)
        verify(Qt.colorEqual(card.border.color, DeviceStyle.passport.blocked))
        verify(findChild(card, "externalNotice").visible)
        verify(findChild(card, "externalReceiptRow").visible)
        compare(findChild(card, "warrantyText").text, "Warranty valid, 1 days left")
        compare(findChild(card, "warrantySource").text, "Honoured by the shop")
        compare(findChild(card, "historyLabel").text, "History")
        compare(findChild(card, "historyLabel").font.capitalization, Font.AllUppercase)
    }

    function test_theNotFoundPanelWaitsForASearch() {
        const loader = createTemporaryObject(lookupComponent, testCase)
        tryVerify(() => loader.status === Loader.Ready)
        const panel = findChild(loader.item, "notFoundPanel")
        verify(!panel.visible)
        const lookup = stateOf(loader.item, "passportLookupState")
        lookup.query = "nobody"
        lookup.search()
        tryVerify(() => !lookup.loading)
        verify(panel.visible)
    }
}
