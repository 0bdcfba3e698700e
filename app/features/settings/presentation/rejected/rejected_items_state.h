#pragma once
// The rejected items of the current store (of every store when none is
// current): the newest 100 by refusal time, each with its title, reason,
// refusal time and amount, and the two actions. Retry puts the item back
// into the sync queue (it goes up with the sync engine's next pass; no pass
// is started here), Discard deletes it; either reads the list again, with no
// confirmation and no message. A failed read shows the empty state.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/language.h"
#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

struct RejectedItemView {
  std::string id;
  std::string title;
  std::string reason;
  std::string time;                   // empty when the refusal time is not a whole number
  std::optional<std::string> amount;  // the amount line, when there is one
  bool operator==(const RejectedItemView&) const = default;
};

class RejectedItemsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY itemsChanged)
  // [{id, title, reason, time, amount, hasAmount}] in the order read.
  Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY itemsChanged)

 public:
  explicit RejectedItemsState(QObject* parent = nullptr);
  RejectedItemsState(SettingsServices services, QObject* parent);
  ~RejectedItemsState() override;

  bool loading() const { return loading_; }
  QVariantList items() const;
  bool empty() const { return !loading_ && items_.empty(); }
  const std::vector<RejectedItemView>& itemViews() const { return items_; }

  Q_INVOKABLE void reload();
  Q_INVOKABLE void retry(const QString& id);
  Q_INVOKABLE void discard(const QString& id);

  Task<> load();
  Task<> runRetry(std::string id);
  Task<> runDiscard(std::string id);

 signals:
  void itemsChanged();

 private:
  Language language() const;

  SettingsServices services_;
  bool loading_ = true;
  std::uint64_t reads_ = 0;
  std::vector<RejectedItemView> items_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::settings
