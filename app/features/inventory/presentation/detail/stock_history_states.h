#pragma once
// The product's two stock histories: the server's list of stock changes
// (StockHistoryState, loaded on opening and on a pull) and the device's
// stock ledger (StockLedgerState): the newest 100 movements, the count the
// product row holds and the sum of all its movements; when the two differ
// the count can be set to that sum on the device ("Correct the count", which
// queues nothing and writes no movement).
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/error/either.h"
#include "core/utils/json.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class LocaleCubit;
}

namespace qiro::inventory {

struct StockHistoryServices {
  LocaleCubit* locale = nullptr;  // none: English
  // The secure store's `current_store_id`.
  std::function<Task<std::optional<std::string>>()> savedStoreId;
  std::function<Task<Either<std::vector<Json>>>(std::string storeId, std::string productId)> history;
  static StockHistoryServices fromRegistry();
};

// One server entry as a card shows it.
struct StockHistoryCard {
  bool positive = true;     // a change of 0 or more
  QString changeText;       // "+2", "-3"
  QString noteText;         // the note, or "Stock update"
  QString timeText;         // "Dec 15, 2026 14:05", or "--"
};
StockHistoryCard stockHistoryCard(const Json& entry, Language language);

class StockHistoryState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY inputsChanged)
  Q_PROPERTY(QString productName READ productName WRITE setProductName NOTIFY inputsChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Maps {positive, changeText, noteText, timeText}, in the server's order.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)

 public:
  explicit StockHistoryState(QObject* parent = nullptr);
  StockHistoryState(StockHistoryServices services, QObject* parent);
  ~StockHistoryState() override;

  QString productId() const { return productId_; }
  void setProductId(const QString& id);
  QString productName() const { return productName_; }
  void setProductName(const QString& name);
  bool loading() const { return loading_; }
  QVariantList entries() const;
  std::size_t count() const { return entries_.size(); }

  Q_INVOKABLE void reload();
  Task<> load();

 signals:
  void inputsChanged();
  void changed();
  void message(const qiro::l10n::SnackText& text, const QString& tone);

 private:
  Language language() const;

  StockHistoryServices services_;
  QString productId_;
  QString productName_;
  std::vector<Json> entries_;
  bool loading_ = true;
  bool started_ = false;
  LifeToken life_;
};

// One movement of the ledger, as read from the device.
struct LedgerMovement {
  std::string reason;
  std::int64_t delta = 0;
  std::optional<std::int64_t> createdAtMillis;
  std::optional<std::string> note;
};

struct StockLedgerServices {
  LocaleCubit* locale = nullptr;
  // Newest first, at most 100.
  std::function<Task<std::vector<LedgerMovement>>(std::string productId)> movements;
  // The sum of all the product's movements.
  std::function<Task<std::int64_t>(std::string productId)> balance;
  // The product row's count; none when the row is missing.
  std::function<Task<std::optional<std::int64_t>>(std::string productId)> count;
  std::function<Task<std::int64_t>(std::string storeId, std::string productId)> rebuild;
  static StockLedgerServices fromRegistry();
};

class StockLedgerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY inputsChanged)
  Q_PROPERTY(QString storeId READ storeId WRITE setStoreId NOTIFY inputsChanged)
  Q_PROPERTY(QString productName READ productName WRITE setProductName NOTIFY inputsChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  Q_PROPERTY(bool mismatch READ mismatch NOTIFY changed)
  Q_PROPERTY(QString mismatchText READ mismatchText NOTIFY changed)
  Q_PROPERTY(QString correctQuestion READ correctQuestion NOTIFY changed)
  // Maps {glyph, label, timeText, note, deltaText, positive}, newest first.
  Q_PROPERTY(QVariantList movements READ movements NOTIFY changed)

 public:
  explicit StockLedgerState(QObject* parent = nullptr);
  StockLedgerState(StockLedgerServices services, QObject* parent);
  ~StockLedgerState() override;

  QString productId() const { return productId_; }
  void setProductId(const QString& id);
  QString storeId() const { return storeId_; }
  void setStoreId(const QString& id);
  QString productName() const { return productName_; }
  void setProductName(const QString& name);

  bool loading() const { return loading_; }
  std::int64_t count() const { return count_; }
  std::int64_t balance() const { return balance_; }
  QString countText() const;
  bool mismatch() const { return !loading_ && count_ != balance_; }
  QString mismatchText() const;
  QString correctQuestion() const;
  QVariantList movements() const;
  std::size_t movementCount() const { return movements_.size(); }

  // The reason's label: the known ones in the language, any other with its
  // "_" as spaces.
  static QString reasonLabel(const std::string& reason, Language language);
  static QString reasonGlyph(const std::string& reason);

  Q_INVOKABLE void correct();
  Task<> load();
  Task<> correctAsync();

 signals:
  void inputsChanged();
  void changed();
  void message(const qiro::l10n::SnackText& text, const QString& tone);

 private:
  Language language() const;
  void startOnce();

  StockLedgerServices services_;
  QString productId_;
  QString storeId_;
  QString productName_;
  std::vector<LedgerMovement> movements_;
  std::int64_t balance_ = 0;
  std::int64_t count_ = 0;
  bool loading_ = true;
  bool started_ = false;
  LifeToken life_;
};

}  // namespace qiro::inventory
