#pragma once
// The assistant listing card of the owner hub, for one store: whether the
// store is listed on the shopping assistant, with the buyers' rating.
//
// The card shows the device's copy (`agent_listed_<storeId>` of
// `app_cache`; missing means not listed) at once and reads the server once
// (GET /stores/<id>/agent-listing), whose answer replaces it and becomes the
// new copy. A toggle shows the new value at once and sends PUT {listed};
// success stores the value as the copy, any failure puts the switch back and
// shows the red message, the copy keeping its old value. Only an owner of
// the store may toggle; the switch is held while a change is on its way.
//
// A read that answers after a toggle started leaves the switch and the copy
// to the toggle (the owner's choice is newer than what the read saw); its
// rating is still shown. Answers that come back after the card was closed,
// or after it was given another store, change nothing on it.
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/utils/language.h"
#include "core/utils/task.h"
#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

class AgentListingState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString storeId READ storeId WRITE setStoreId NOTIFY storeIdChanged)
  Q_PROPERTY(bool listed READ listed NOTIFY listingChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY listingChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY listingChanged)
  // The switch can be moved: an owner of the store, nothing being saved.
  Q_PROPERTY(bool canToggle READ canToggle NOTIFY listingChanged)
  Q_PROPERTY(QString ratingText READ ratingText NOTIFY listingChanged)
  // "12 ratings"; empty when no count is shown.
  Q_PROPERTY(QString countText READ countText NOTIFY listingChanged)

 public:
  // The key of the device's copy.
  static std::string cacheKey(const std::string& storeId) { return "agent_listed_" + storeId; }

  explicit AgentListingState(QObject* parent = nullptr);
  AgentListingState(SettingsServices services, QObject* parent);
  ~AgentListingState() override;

  QString storeId() const { return QString::fromStdString(storeId_); }
  // A new store: its copy is shown and the server read for it.
  void setStoreId(const QString& storeId);

  bool listed() const { return listed_; }
  bool loaded() const { return loaded_; }
  bool saving() const { return saving_; }
  bool canToggle() const;
  std::optional<double> average() const { return average_; }
  std::int64_t count() const { return count_; }
  QString ratingText() const;
  QString countText() const;

  // The switch moved to `value`.
  Q_INVOKABLE void toggle(bool value);

  // The steps behind the card, for tests to await.
  Task<> load();
  Task<> runToggle(bool value);

 signals:
  void storeIdChanged();
  void listingChanged();
  // A snack bar: the text and its background.
  void message(const qiro::l10n::SnackText& text, const QColor& background);

 private:
  Language language() const;

  SettingsServices services_;
  std::string storeId_;
  bool listed_ = false;
  std::optional<double> average_;
  std::int64_t count_ = 0;
  bool loaded_ = false;
  bool saving_ = false;
  // Bumped by each new store: answers for an earlier one are dropped.
  std::uint64_t generation_ = 0;
  // Bumped by each toggle: a read that started before one does not set the value.
  std::uint64_t toggles_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::settings
