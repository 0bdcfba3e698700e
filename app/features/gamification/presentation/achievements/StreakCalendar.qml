import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Gamification

// The last seven days, oldest first: a sales day is a filled accent circle
// with a fire sign, today without a sale an accent ring with a small dot,
// any other day an empty neutral ring. Today's label is accent and bold.
QiroCard {
    id: card

    required property string title
    required property var days

    ColumnLayout {
        width: parent.width
        spacing: Theme.space.smd
        QiroText { text: card.title; textStyle: Theme.label }
        Row {
            id: week
            Layout.fillWidth: true
            Repeater {
                model: card.days
                delegate: ColumnLayout {
                    id: mark
                    required property var modelData
                    required property int index
                    objectName: "streakDay" + index
                    readonly property bool sold: modelData.sold
                    width: week.width / 7
                    spacing: Theme.space.xs
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        width: GamificationTheme.dayMark
                        height: width
                        radius: width / 2
                        color: mark.sold ? Theme.accent : "transparent"
                        border.width: mark.sold ? 0 : GamificationTheme.dayRing
                        border.color: mark.modelData.today ? Theme.accent : GamificationTheme.neutralRing
                        QiroIcon {
                            anchors.centerIn: parent
                            visible: mark.sold
                            glyph: GamificationIcons.fire
                            size: Theme.size.tinyIcon
                            color: Theme.white
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            visible: !mark.sold && mark.modelData.today
                            width: GamificationTheme.todayDot
                            height: width
                            radius: width / 2
                            color: Theme.accent
                        }
                    }
                    QiroText {
                        Layout.alignment: Qt.AlignHCenter
                        text: mark.modelData.label
                        textStyle: mark.modelData.today ? Theme.restyle(Theme.caption, { weight: Font.Bold }) : Theme.caption
                        color: mark.modelData.today ? Theme.accent : Theme.grey
                    }
                }
            }
        }
    }
}
