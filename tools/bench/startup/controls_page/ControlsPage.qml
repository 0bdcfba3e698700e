import QtQuick
import QtQuick.Controls.Basic

StackView {
    initialItem: Page {
        Column {
            anchors.centerIn: parent
            spacing: 16

            TextField {
                width: 320
                placeholderText: "Phone number"
            }
            Button {
                width: 320
                text: "Continue"
            }
        }
    }
}
