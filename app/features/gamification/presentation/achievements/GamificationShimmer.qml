import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The achievements screen's skeleton: the XP card, the two stat chips, the
// streak card and two badge blocks as grey placeholders.
ShimmerWrap {
    id: root

    implicitHeight: column.implicitHeight + 2 * GamificationTheme.pageSide

    ColumnLayout {
        id: column
        x: GamificationTheme.pageSide
        y: GamificationTheme.pageSide
        width: root.width - 2 * GamificationTheme.pageSide
        spacing: GamificationTheme.blockGap

        ShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: GamificationTheme.skeletonHero; radius: Theme.card.radius }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space.smd
            ShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: GamificationTheme.skeletonChip; radius: Theme.card.radius }
            ShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: GamificationTheme.skeletonChip; radius: Theme.card.radius }
        }
        ShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: GamificationTheme.skeletonChip; radius: Theme.card.radius }
        ShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: GamificationTheme.skeletonCalendar; radius: Theme.card.radius }
        ShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: GamificationTheme.skeletonBadges; radius: Theme.card.radius }
    }
}
