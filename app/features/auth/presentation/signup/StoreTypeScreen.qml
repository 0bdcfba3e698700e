import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Bloc
import Qiro.Auth

// Sign-up, step 6 of 7 (also when an owner adds a store): the nine store
// categories in a two-column grid. "Next" without a choice shakes the grid
// once, tints every tile red and shows the message until a tile is tapped.
Item {
    id: screen
    objectName: "storeTypeScreen"

    property string setupToken: ""
    property string name: ""
    property var email: null
    property bool isAddingNewStore: false

    property var texts: AppTexts.current
    property real enter: 0
    property real enterBack: 0
    property real shakeProgress: 0

    StoreTypeState {
        id: storeType
        setupToken: screen.setupToken
        name: screen.name
        email: screen.email
        isAddingNewStore: screen.isAddingNewStore
        onShakeRequested: shake.restart()
    }

    NumberAnimation on enter { from: 0; to: 1; duration: Motion.scaled(Theme.duration.entrance); easing.type: Easing.OutCubic }
    NumberAnimation on enterBack { from: 0; to: 1; duration: Motion.scaled(Theme.duration.backEntrance) }
    NumberAnimation {
        id: shake
        target: screen
        property: "shakeProgress"
        from: 0
        to: 1
        duration: Motion.scaled(500)
        onFinished: screen.shakeProgress = 0
    }

    // 0 -> 10 -> -10 -> 8 -> -8 -> 0 px in five equal, eased segments.
    function shakeOffset(p) {
        const points = [0, 10, -10, 8, -8, 0]
        if (p <= 0 || p >= 1)
            return 0
        const segment = Math.min(4, Math.floor(p * 5))
        const t = p * 5 - segment
        const eased = t < 0.5 ? 2 * t * t : 1 - Math.pow(-2 * t + 2, 2) / 2
        return points[segment] + (points[segment + 1] - points[segment]) * eased
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffold
    }

    ColumnLayout {
        width: Math.min(parent.width - 2 * Theme.size.pageMargin, Theme.size.content)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.space.md
        anchors.bottomMargin: Theme.space.lg
        spacing: 0

        SignupProgressBar { step: 6 }
        Item { Layout.preferredHeight: Theme.space.md }

        QiroBackButton {
            objectName: "backButton"
            canGoBack: true
            opacity: screen.enterBack
            onPressed: storeType.back()
        }
        Item { Layout.preferredHeight: Theme.space.lg }

        QiroText {
            id: title
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpStoreTypeTitle
            textStyle: Theme.heading2
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * title.height }
        }
        Item { Layout.preferredHeight: Theme.space.sm }
        QiroText {
            id: subtitle
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.signUpStoreTypeSubtitle
            textStyle: Theme.bodyMedium
            color: Theme.grey
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * subtitle.height }
        }
        Item { Layout.preferredHeight: Theme.space.lg }

        GridView {
            id: grid
            objectName: "categoryGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            interactive: contentHeight > height
            cellWidth: width / 2
            cellHeight: (cellWidth - 6) / 1.4 + 12
            model: storeType.categories
            transform: Translate { x: screen.shakeOffset(screen.shakeProgress) }

            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                readonly property bool chosen: storeType.chosen === modelData.key
                width: grid.cellWidth
                height: grid.cellHeight

                QiroPressable {
                    id: tile
                    objectName: "category_" + cell.modelData.key
                    x: cell.index % 2 === 0 ? 0 : Theme.space.xsm
                    width: cell.width - 6
                    height: cell.height - 12
                    opacity: screen.enter
                    scale: 0.9 + 0.1 * screen.enter
                    onTapped: storeType.choose(cell.modelData.key)

                    Rectangle {
                        width: tile.width
                        height: tile.height
                        radius: Theme.radius.tile
                        color: cell.chosen ? Theme.alpha(Theme.accent, 0.10)
                             : storeType.showError ? Theme.alpha(Theme.error, 0.04) : Theme.card.color
                        border.width: cell.chosen ? 2 : 1
                        border.color: cell.chosen ? Theme.accent
                                    : storeType.showError ? Theme.alpha(Theme.error, 0.4) : Theme.card.border
                        Behavior on color { ColorAnimation { duration: Motion.scaled(Theme.duration.fade) } }
                        Behavior on border.color { ColorAnimation { duration: Motion.scaled(Theme.duration.fade) } }

                        Column {
                            anchors.centerIn: parent
                            spacing: Theme.space.sm
                            QiroIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                glyph: cell.modelData.glyph
                                size: Theme.size.tileIcon
                                color: cell.chosen ? Theme.accent : Theme.textColor
                            }
                            QiroText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                horizontalAlignment: Text.AlignHCenter
                                text: cell.modelData.label
                                textStyle: Theme.label
                                color: cell.chosen ? Theme.accent : Theme.textColor
                            }
                        }
                    }
                }
            }
        }

        QiroText {
            id: errorLine
            objectName: "categoryError"
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.sm
            visible: storeType.showError
            horizontalAlignment: Text.AlignHCenter
            text: screen.texts.signUpSelectCategory
            textStyle: Theme.style(Theme.fontSans, 13, Font.Normal, 0)
            color: Theme.error
            onVisibleChanged: if (visible) errorFade.restart()
            NumberAnimation { id: errorFade; target: errorLine; property: "opacity"; from: 0; to: 1; duration: Motion.scaled(Theme.duration.fade) }
        }

        Item { Layout.preferredHeight: Theme.space.md }

        QiroButton {
            id: nextButton
            objectName: "storeTypeNext"
            label: screen.texts.signUpNext
            opacity: screen.enter
            transform: Translate { y: (1 - screen.enter) * Theme.entranceSlide * nextButton.height }
            onPressed: storeType.next()
        }
    }
}
