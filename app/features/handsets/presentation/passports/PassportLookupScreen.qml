import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Handsets

// "Find a device": the query field and "Search", then the passports found
// as cards, or the not-found panel once a search found nothing. On wide
// windows the column is at most 640 wide, centred at the top.
Item {
    id: screen
    objectName: "passportLookupScreen"

    // The route's optional text: filled in and searched after the first frame.
    property var initialQuery: null
    property var texts: AppTexts.current

    PassportLookupState {
        id: lookup
        objectName: "passportLookupState"
    }

    Component.onCompleted: {
        if (typeof initialQuery === "string" && initialQuery !== "") {
            lookup.query = initialQuery
            Qt.callLater(lookup.search)
        }
    }

    function runSearch() {
        Qt.inputMethod.hide()
        lookup.search()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffold
    }

    RowLayout {
        id: topBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.space.md
        spacing: Theme.space.smd

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            onPressed: lookup.back()
        }
        QiroText {
            Layout.fillWidth: true
            text: screen.texts.passportLookupTitle
            textStyle: Theme.appBar.title
        }
    }

    Flickable {
        id: scroller
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.space.md
        contentHeight: content.implicitHeight + Theme.size.pageBottom
        clip: true

        ColumnLayout {
            id: content
            width: Math.min(scroller.width - 2 * Theme.space.md, DeviceStyle.passport.maxWidth)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.space.md

            QiroText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: screen.texts.passportLookupIntro
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.space.sm
                QiroIcon {
                    glyph: DeviceStyle.glyphs.search
                    size: Theme.size.icon
                    color: Theme.grey
                }
                QiroTextField {
                    id: queryField
                    objectName: "queryField"
                    Layout.fillWidth: true
                    hint: screen.texts.passportLookupHint
                    text: lookup.query
                    onTextEdited: (text) => lookup.query = text
                    onAccepted: screen.runSearch()
                }
            }

            QiroButton {
                objectName: "searchButton"
                label: screen.texts.passportLookupSearch
                icon: DeviceStyle.glyphs.search
                enabled: !lookup.loading
                isLoading: lookup.loading
                onPressed: screen.runSearch()
            }

            ColumnLayout {
                id: notFound
                objectName: "notFoundPanel"
                Layout.fillWidth: true
                Layout.topMargin: Theme.space.lg
                visible: lookup.showNotFound
                spacing: Theme.space.sm
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Motion.scaled(DeviceStyle.passport.fadeMs) } }

                QiroIcon {
                    Layout.alignment: Qt.AlignHCenter
                    glyph: DeviceStyle.glyphs.searchOff
                    size: Theme.size.heroIcon
                    color: Theme.grey
                }
                QiroText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: screen.texts.passportNotFoundTitle
                    textStyle: Theme.heading4
                }
                QiroText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: screen.texts.passportNotFoundMessage
                    textStyle: Theme.bodyMedium
                    color: Theme.grey
                }
            }

            Repeater {
                objectName: "resultCards"
                model: lookup.results
                delegate: DevicePassportCard {
                    id: resultCard
                    required property var modelData
                    Layout.fillWidth: true
                    passport: modelData
                    opacity: 0
                    property real lift: DeviceStyle.passport.slide
                    transform: Translate { y: resultCard.lift }
                    Component.onCompleted: appear.start()
                    ParallelAnimation {
                        id: appear
                        NumberAnimation { target: resultCard; property: "opacity"; to: 1; duration: Motion.scaled(DeviceStyle.passport.fadeMs) }
                        NumberAnimation { target: resultCard; property: "lift"; to: 0; duration: Motion.scaled(DeviceStyle.passport.fadeMs); easing.type: Easing.OutCubic }
                    }
                }
            }
        }
    }
}
