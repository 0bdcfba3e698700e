import QtQuick

// The application's root view. The router and the screens hang below it.
Rectangle {
    id: root
    implicitWidth: 1280
    implicitHeight: 720
    color: "#0F172A"

    Text {
        objectName: "productName"
        anchors.centerIn: parent
        text: "Qiro"
        color: "#F8FAFC"
        font.family: "Outfit"
        font.pixelSize: 48
        font.weight: Font.DemiBold
    }
}
