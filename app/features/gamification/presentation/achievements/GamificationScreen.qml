import QtQuick
import QtQuick.Layouts
import Qiro.Bloc
import Qiro.Design
import Qiro.Router
import Qiro.Gamification

// "Achievements" (route /gamification): the active store's level and XP,
// streak, health score and badges. The skeleton shows during every load,
// the error panel with Retry after a failure; a pull past the top reloads.
// Every rule is the state's.
Rectangle {
    id: screen
    objectName: "gamificationScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    readonly property alias gamificationState: gam
    // 0 to 1 over 800 ms after each record: the XP bar fills from empty.
    property real fill: 0

    GamificationScreenState {
        id: gam
        objectName: "gamificationState"
        french: LocaleCubit.french
        onRecordReceived: fillAnimation.restart()
    }

    NumberAnimation {
        id: fillAnimation
        target: screen
        property: "fill"
        from: 0
        to: 1
        duration: Motion.scaled(GamificationTheme.fillMs)
        easing.type: Easing.OutCubic
    }

    RowLayout {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.pos.appBarHeight
        anchors.leftMargin: Theme.space.sm
        spacing: Theme.space.sm
        QiroBackButton {
            objectName: "gamificationBack"
            canGoBack: Router.canPopPage()
            visible: canGoBack
            onPressed: Router.popPage()
        }
        QiroText {
            objectName: "gamificationTitle"
            Layout.fillWidth: true
            text: screen.texts.gamTitle
            textStyle: Theme.heading3
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }

        GamificationShimmer {
            objectName: "gamificationShimmer"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            visible: gam.loading
        }

        ColumnLayout {
            objectName: "gamificationError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * GamificationTheme.pageSide, Theme.size.content)
            visible: !gam.loading && gam.hasError
            spacing: Theme.space.smd
            QiroIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: GamificationIcons.warning
                size: Theme.size.heroIcon
                color: Theme.warning
            }
            QiroText {
                Layout.alignment: Qt.AlignHCenter
                text: screen.texts.gamError
                textStyle: Theme.heading4
            }
            QiroText {
                objectName: "gamificationErrorMessage"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: gam.errorMessage
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
            QiroButton {
                objectName: "gamificationRetry"
                Layout.alignment: Qt.AlignHCenter
                label: screen.texts.gamRetry
                icon: GamificationIcons.refresh
                onPressed: gam.reload()
            }
        }

        Flickable {
            id: flick
            objectName: "gamificationContent"
            anchors.fill: parent
            visible: !gam.loading && !gam.hasError
            contentHeight: column.implicitHeight + 2 * GamificationTheme.pageSide
            clip: true
            // Pull to refresh: a pull past the top reloads.
            onDragEnded: if (contentY < -GamificationTheme.pullDistance) gam.reload()

            ColumnLayout {
                id: column
                x: (flick.width - width) / 2
                y: GamificationTheme.pageSide
                width: Math.min(flick.width - 2 * GamificationTheme.pageSide, GamificationTheme.maxWidth)
                spacing: GamificationTheme.blockGap

                // XP card
                QiroCard {
                    objectName: "gamificationXpCard"
                    ColumnLayout {
                        width: parent.width
                        spacing: Theme.space.sm
                        RowLayout {
                            spacing: Theme.space.smd
                            QiroIcon {
                                objectName: "gamificationLevelIcon"
                                glyph: gam.levelIcon
                                size: GamificationTheme.levelIcon
                                color: Theme.accent
                            }
                            QiroText {
                                objectName: "gamificationLevel"
                                text: gam.levelLine
                                textStyle: Theme.heading4
                            }
                        }
                        QiroText {
                            objectName: "gamificationXp"
                            text: gam.xpText
                            textStyle: Theme.mono(GamificationTheme.xpSize, Theme.accent)
                        }
                        Rectangle {
                            objectName: "gamificationBar"
                            Layout.fillWidth: true
                            implicitHeight: GamificationTheme.barHeight
                            radius: height / 2
                            color: GamificationTheme.track
                            Rectangle {
                                objectName: "gamificationBarFill"
                                height: parent.height
                                radius: parent.radius
                                width: parent.width * gam.levelProgress * screen.fill
                                color: Theme.accent
                            }
                        }
                        QiroText {
                            objectName: "gamificationXpSpan"
                            text: gam.xpSpanText
                            textStyle: Theme.bodySmall
                            color: Theme.grey
                        }
                    }
                }

                // Stat chips: two fixed items whose values follow the state (a
                // repeater over a list made anew at every change would build
                // them again while the page is still hidden, unplaced).
                RowLayout {
                    objectName: "gamificationChips"
                    Layout.fillWidth: true
                    spacing: Theme.space.smd
                    StatChip {
                        objectName: "gamificationStreakChip"
                        title: screen.texts.gamStreak
                        value: gam.streakValue
                        glyph: GamificationIcons.streak
                        tone: Theme.accent
                    }
                    StatChip {
                        objectName: "gamificationHealthChip"
                        title: screen.texts.gamHealthScore
                        value: gam.healthValue
                        glyph: GamificationIcons.health
                        tone: GamificationTheme.green
                    }
                }

                // Streak status
                QiroCard {
                    id: streakCard
                    objectName: "gamificationStreakCard"
                    readonly property color tone: gam.soldToday ? GamificationTheme.green : GamificationTheme.amber
                    accentColor: tone
                    color: Theme.alpha(tone, GamificationTheme.tintAlpha)
                    RowLayout {
                        width: parent.width
                        spacing: Theme.space.smd
                        QiroIcon {
                            glyph: gam.soldToday ? GamificationIcons.fire : GamificationIcons.bolt
                            size: Theme.size.largeIcon
                            color: streakCard.tone
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            QiroText {
                                objectName: "gamificationStreakTitle"
                                text: gam.streakTitle
                                textStyle: Theme.label
                            }
                            QiroText {
                                objectName: "gamificationStreakText"
                                Layout.fillWidth: true
                                wrapMode: Text.WordWrap
                                text: gam.streakText
                                textStyle: Theme.bodySmall
                                color: Theme.grey
                            }
                        }
                    }
                }

                StreakCalendar {
                    objectName: "gamificationCalendar"
                    title: screen.texts.gamLastSevenDays
                    days: gam.days
                }

                // Badge summary
                QiroCard {
                    objectName: "gamificationSummary"
                    RowLayout {
                        width: parent.width
                        spacing: Theme.space.md
                        Canvas {
                            id: ring
                            objectName: "gamificationRing"
                            readonly property real ratio: gam.badgeRatio
                            Layout.preferredWidth: GamificationTheme.ringSize
                            Layout.preferredHeight: GamificationTheme.ringSize
                            onRatioChanged: requestPaint()
                            onPaint: {
                                const ctx = getContext("2d")
                                const r = (width - GamificationTheme.ringLine) / 2
                                ctx.reset()
                                ctx.lineWidth = GamificationTheme.ringLine
                                ctx.strokeStyle = GamificationTheme.track
                                ctx.beginPath()
                                ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
                                ctx.stroke()
                                ctx.strokeStyle = Theme.accent
                                ctx.beginPath()
                                ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * ratio)
                                ctx.stroke()
                            }
                            QiroText {
                                objectName: "gamificationBadgeCount"
                                anchors.centerIn: parent
                                text: gam.badgeCountText
                                textStyle: Theme.labelSmall
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.xxs
                            QiroText { text: screen.texts.gamBadges; textStyle: Theme.heading4 }
                            QiroText {
                                objectName: "gamificationBadgeLine"
                                Layout.fillWidth: true
                                wrapMode: Text.WordWrap
                                text: gam.badgeLine
                                textStyle: Theme.bodySmall
                                color: Theme.grey
                            }
                        }
                    }
                }

                // Badge categories
                Repeater {
                    model: gam.categories
                    delegate: ColumnLayout {
                        id: category
                        required property var modelData
                        required property int index
                        objectName: "gamificationCategory" + index
                        Layout.fillWidth: true
                        spacing: Theme.space.sm
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: Theme.space.sm
                            Rectangle {
                                width: GamificationTheme.categoryIcon
                                height: width
                                radius: Theme.radius.track
                                color: Theme.alpha(category.modelData.colour, GamificationTheme.tintAlpha)
                                QiroIcon {
                                    anchors.centerIn: parent
                                    glyph: GamificationIcons.trophy
                                    size: Theme.size.tinyIcon
                                    color: category.modelData.colour
                                }
                            }
                            QiroText {
                                Layout.fillWidth: true
                                text: category.modelData.title
                                textStyle: Theme.label
                            }
                            QiroText {
                                objectName: "gamificationCategoryCount" + category.index
                                text: category.modelData.countText
                                textStyle: Theme.labelSmall
                                color: category.modelData.complete ? GamificationTheme.green : Theme.grey
                            }
                        }
                        Repeater {
                            model: category.modelData.badges
                            delegate: BadgeTile {
                                required property var modelData
                                objectName: "badgeTile_" + modelData.key
                                Layout.fillWidth: true
                                badge: modelData
                                tone: category.modelData.colour
                            }
                        }
                    }
                }
            }
        }
    }

    component StatChip: QiroCard {
        id: chip
        property string title
        property string value
        property string glyph
        property color tone
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        padding: Theme.space.md
        RowLayout {
            width: parent.width
            spacing: Theme.space.smd
            QiroIcon { glyph: chip.glyph; size: Theme.size.icon; color: chip.tone }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.space.xxs
                QiroText { text: chip.title; textStyle: Theme.labelSmall; color: Theme.grey }
                QiroText {
                    objectName: chip.objectName + "Value"
                    Layout.fillWidth: true
                    text: chip.value
                    textStyle: Theme.label
                    elide: Text.ElideRight
                }
            }
        }
    }
}
