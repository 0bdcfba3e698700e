#pragma once
// The owner's settings hub: the profile tile, the rejected-items row (only
// while the queue's health counts a dead letter; read again at every
// rebuild), the store's currency and store count, the two local owner
// preferences, the five notification switches mirrored from the server, the
// unsynced-data warning and the rows that open other screens.
//
// Switches are read from `app_cache` when the hub is created and shown at
// once; the server's notification preferences then replace them when GET
// /notification-preferences answers with every member readable (and the hub
// still lives), after which all five are written back to the box, each write
// awaited, low stock, sales, credit, IOU, expiry. Moving a switch shows and
// writes the value without waiting; a notification switch also sends PATCH
// with its one member, whose failure is ignored.
#include <QColor>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>

#include "features/settings/domain/settings_rules.h"
#include "features/settings/presentation/common/settings_page_state.h"

namespace qiro::settings {

class OwnerSettingsState : public SettingsPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString profileName READ profileName NOTIFY profileChanged)
  Q_PROPERTY(QString profilePhone READ profilePhone NOTIFY profileChanged)
  Q_PROPERTY(QString profileInitials READ profileInitials NOTIFY profileChanged)
  Q_PROPERTY(bool rejectedVisible READ rejectedVisible NOTIFY rejectedChanged)
  Q_PROPERTY(QString rejectedSubtitle READ rejectedSubtitle NOTIFY rejectedChanged)
  Q_PROPERTY(QString currencyName READ currencyName NOTIFY storeChanged)
  Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY storeChanged)
  Q_PROPERTY(QString storeCountText READ storeCountText NOTIFY storeChanged)
  Q_PROPERTY(bool showPriceOptions READ showPriceOptions NOTIFY switchesChanged)
  Q_PROPERTY(bool autoTrackExpense READ autoTrackExpense NOTIFY switchesChanged)
  // [{title, subtitle, value}] in the hub's order.
  Q_PROPERTY(QVariantList notificationRows READ notificationRows NOTIFY switchesChanged)
  // The unsynced-data warning: shown from 5 waiting (or failed) records on.
  Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY syncChanged)
  Q_PROPERTY(bool bannerFailed READ bannerFailed NOTIFY syncChanged)
  Q_PROPERTY(QColor bannerColor READ bannerColor NOTIFY syncChanged)
  Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY syncChanged)

 public:
  static constexpr std::int64_t kBannerThreshold = 5;

  explicit OwnerSettingsState(QObject* parent = nullptr);
  OwnerSettingsState(SettingsServices services, QObject* parent);

  QString profileName() const { return QString::fromStdString(profile().name); }
  QString profilePhone() const { return QString::fromStdString(profile().phone); }
  QString profileInitials() const { return QString::fromStdString(profile().initials); }
  bool rejectedVisible() const { return deadCount_ > 0; }
  QString rejectedSubtitle() const;
  QString currencyName() const;
  QString currencyCode() const;
  std::int64_t storeCount() const;
  QString storeCountText() const;
  bool showPriceOptions() const { return showPriceOptions_; }
  bool autoTrackExpense() const { return autoTrackExpense_; }
  QVariantList notificationRows() const;
  const NotificationValues& notificationValues() const { return notifications_; }
  bool bannerVisible() const { return syncCount() >= kBannerThreshold; }
  bool bannerFailed() const { return syncStatus() == 2; }
  QColor bannerColor() const;
  QString bannerTitle() const;
  // The dead count the row shows (0 while the query runs or when it failed).
  std::int64_t deadCount() const { return deadCount_; }

  Q_INVOKABLE void setShowPriceOptions(bool value);
  Q_INVOKABLE void setAutoTrackExpense(bool value);
  Q_INVOKABLE void setNotification(int index, bool value);

  // The hub is built again (shown again, or a state it follows changed):
  // the rejected-items count is read anew.
  Q_INVOKABLE void rebuild();

  // "Currency": true (and the store remembered) when the picker may open,
  // that is in StoreLoaded with a current store; false does nothing.
  Q_INVOKABLE bool startCurrencyChange();
  // The picker returned `code`: another code than the store's (exact
  // comparison) goes to the store state, with "Currency updated".
  Q_INVOKABLE void currencyChosen(const QString& code);

  Q_INVOKABLE void openEditProfile();
  void openChangePin() override;
  Q_INVOKABLE void openRejectedItems();
  Q_INVOKABLE void openReceiptLayout();
  Q_INVOKABLE void exportMyData();
  Q_INVOKABLE void openManageStores();
  Q_INVOKABLE void openStoreSettings();
  Q_INVOKABLE void openDeleteAccount();

  // The server refresh that creation starts (exposed for tests to await).
  Task<> refreshNotificationPreferences();
  // The rejected-items read of the last rebuild (exposed for tests to await).
  Task<> readDeadCount();

 signals:
  void profileChanged();
  void rejectedChanged();
  void storeChanged();
  void switchesChanged();

 private:
  ProfileValues profile() const;
  void setDeadCount(std::int64_t count);

  bool showPriceOptions_ = false;
  bool autoTrackExpense_ = false;
  NotificationValues notifications_{true, true, true, true, true};
  std::int64_t deadCount_ = 0;
  std::uint64_t deadReads_ = 0;
  // The store of the open picker and its stored currency text.
  std::optional<std::string> pickerStoreId_;
  std::string pickerStoreCurrency_;
};

}  // namespace qiro::settings
