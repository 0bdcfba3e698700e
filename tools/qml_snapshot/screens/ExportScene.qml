import QtQuick
import Qiro.Design
import Qiro.Bloc
import Qiro.Settings

// The data export screen as scripts/screenshots renders it, in the theme and
// language given, one state per scene: "idle" (Excel selected), "progress"
// (building the file at 55%), "ready" (the finished card with "Share file")
// and "error". No services run: the screen is shown over a stand-in of its
// state holding sample values.
QiroSnackBarHost {
    id: root

    property string screen: "ExportDataScreen"
    property string scene: "idle"
    property bool dark: false
    property string language: "en"
    readonly property var texts: AppTexts.inLanguage(root.language)

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    Rectangle { anchors.fill: parent; color: Theme.scaffold }

    QtObject {
        id: sample
        readonly property var t: root.texts
        property string format: root.scene === "ready" ? "pdf" : "excel"
        property var formats: [
            { key: "pdf", name: t.exportDataPdfName, description: t.exportDataPdfDescription, icon: "\ue415",
              selected: format === "pdf" },
            { key: "excel", name: t.exportDataExcelName, description: t.exportDataExcelDescription, icon: "\ue265",
              selected: format === "excel" },
            { key: "csv", name: t.exportDataCsvName, description: t.exportDataCsvDescription, icon: "\ue873",
              selected: format === "csv" }
        ]
        property string unselectedGlyph: "\ue836"
        property bool running: root.scene === "progress"
        property string status: root.scene === "idle" ? "" : root.scene === "ready" ? "file" : root.scene
        property string errorText: t.exportDataError
        property real progress: 0.55
        property string percentText: "55%"
        property string stageLabel: t.exportDataStageBuilding
        property bool hasFile: root.scene === "ready"
        property string fileText: "48 KB · " + t.exportDataPdfName
        function selectFormat(key) {}
        function run() {}
        function share() {}
        function exportAnother() {}
    }

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/Qiro/Settings/" + root.screen + ".qml",
                                         { texts: root.texts, exporter: sample })
    }
}
