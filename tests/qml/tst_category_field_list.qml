import QtQuick
import QtTest
import Qiro.Design
import Qiro.Categories

// The category editor's field rows line up: every label starts at the same
// place after the icon, and every drag handle sits at the row's end,
// whatever the label's length.
TestCase {
    id: testCase
    name: "CategoryFieldList"
    when: windowShown
    visible: true
    width: 480
    height: 640

    Component {
        id: listComponent
        CategoryFieldList {
            width: 440
            editor: ({
                fields: [
                    { key: "imei", iconKey: "qr", labelEn: "IMEI", labelFr: "IMEI", required: true,
                      typeLabelEn: "Identifier", typeLabelFr: "Identifiant" },
                    { key: "battery", iconKey: "battery", labelEn: "Battery health of the phone", labelFr: "Batterie",
                      required: false, typeLabelEn: "Percent", typeLabelFr: "Pourcentage" },
                    { key: "box", iconKey: "box", labelEn: "Box", labelFr: "Boite", required: false,
                      typeLabelEn: "Yes / no", typeLabelFr: "Oui / non" }
                ],
                moveField: function(from, gap) {}
            })
        }
    }

    function test_labelsStartTogetherAndHandlesEndTheRows() {
        const list = createTemporaryObject(listComponent, testCase)
        waitForRendering(list)
        const keys = ["imei", "battery", "box"]
        const labelX = []
        const handleRight = []
        for (const key of keys) {
            const row = findChild(list, "fieldRow_" + key)
            const label = findChild(row, "fieldRowLabel")
            const handle = findChild(row, "dragHandle_" + key)
            labelX.push(label.mapToItem(row, 0, 0).x)
            handleRight.push(handle.mapToItem(row, handle.width, 0).x)
            verify(handle.width > 0)
            verify(handleRight[handleRight.length - 1] > row.width - 2 * Theme.space.smd - 1)
        }
        compare(labelX[1], labelX[0])
        compare(labelX[2], labelX[0])
        compare(handleRight[1], handleRight[0])
        compare(handleRight[2], handleRight[0])
    }
}
