/*
 * Pairs each text key with its English and French wording in one constant table. The screen's
 * state looks its messages, chip and fallback title up there by key, and the registration hands
 * the same table to the views.
 */
#pragma once
// The texts of the notifications screen, in English and French. "Notifications",
// "Notification", "All" and "Unread (" have one wording in both languages.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::notifications {

// Named once and used for both language slots, so the two cannot drift apart.
inline constexpr const char* kNotificationsTitle = "Notifications";
inline constexpr const char* kNotificationFallbackTitle = "Notification";
inline constexpr const char* kNotificationsAll = "All";
// The bracket stays open because unreadChip() closes it: a count of 3 gives "Unread (3)".
inline constexpr const char* kNotificationsUnreadBefore = "Unread (";

// English comes first, then French. The array takes its size from the entries, so adding one needs
// no count.
inline constexpr auto kNotificationTexts = std::to_array<l10n::FeatureText>({
    {"notifTitle", {kNotificationsTitle, kNotificationsTitle}},
    {"notifFallbackTitle", {kNotificationFallbackTitle, kNotificationFallbackTitle}},
    {"notifAll", {kNotificationsAll, kNotificationsAll}},
    // Followed by the count and ")".
    {"notifUnreadBefore", {kNotificationsUnreadBefore, kNotificationsUnreadBefore}},
    {"notifMarkAll", {"Mark all read", "Tout marquer comme lu"}},
    {"notifEmptyTitle", {"No notifications", "Aucune notification"}},
    {"notifEmptyMessage", {"You are all caught up.", "Vous êtes à jour."}},
    {"notifOffline",
     {"You appear to be offline. Pull down to retry.", "Vous semblez hors ligne. Tirez pour réessayer."}},
    {"notifLoadFailed",
     {"Could not load notifications. Pull down to retry.",
      "Impossible de charger les notifications. Tirez pour réessayer."}},
    {"notifAllMarked", {"All notifications marked as read", "Toutes les notifications marquées comme lues"}},
    {"notifMarkFailed", {"Failed to mark notifications", "Échec du marquage des notifications"}},
});

}  // namespace qiro::notifications
