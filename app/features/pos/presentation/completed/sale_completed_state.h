#pragma once
// The state behind the sale-completed screen: the sale's figures from the
// route, its sync chip following the sale row live, the receipt shared on
// request (a new receipt number each time), and the follow-up routes.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/storage/database/tables.h"
#include "core/storage/database/watch.h"
#include "core/utils/date_time.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/sales/data/sale_documents.h"

namespace qiro {
class StoreBloc;
}

namespace qiro::pos {

struct SaleCompletedServices {
  AppDatabase* db = nullptr;
  StoreBloc* stores = nullptr;
  sales::SaleDocumentServices documents;
  // The signed-in user's role ("owner", "salesperson", ...).
  std::function<QString()> role;
  std::function<Language()> language;
  // Hands a finished document to the preview; completes when it closes.
  std::function<Task<>(QByteArray bytes, QString name, QString subject)> present;
};

class SaleCompletedState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The route's values, set once by the view.
  Q_PROPERTY(QString saleId READ saleId WRITE setSaleId NOTIFY changed)
  Q_PROPERTY(qint64 totalAmount MEMBER totalAmount_ NOTIFY changed)
  Q_PROPERTY(qint64 itemCount MEMBER itemCount_ NOTIFY changed)
  Q_PROPERTY(QDateTime timestamp READ timestamp WRITE setTimestamp NOTIFY changed)
  Q_PROPERTY(QString customerName MEMBER customerName_ NOTIFY changed)
  // The language of the shown texts, set by the view from the app's locale
  // (until it is set: the services' language).
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  // Shown texts.
  Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  // "<n> items" for the sale's item count.
  Q_PROPERTY(QString itemsText READ itemsText NOTIFY changed)
  // "" while there is no row, "synced", or "offline".
  Q_PROPERTY(QString syncState READ syncState NOTIFY changed)
  Q_PROPERTY(bool sharing READ sharing NOTIFY changed)
  Q_PROPERTY(bool showDashboardButton READ showDashboardButton NOTIFY changed)
  Q_PROPERTY(bool showCreditButton READ showCreditButton NOTIFY changed)

 public:
  explicit SaleCompletedState(QObject* parent = nullptr);
  SaleCompletedState(SaleCompletedServices services, QObject* parent = nullptr);
  ~SaleCompletedState() override;

  QString saleId() const { return QString::fromStdString(saleId_); }
  void setSaleId(const QString& id);
  QDateTime timestamp() const;
  void setTimestamp(const QDateTime& at);
  bool french() const { return language() == Language::french; }
  void setFrench(bool french);
  QString timeText() const;
  QString totalText() const;
  QString itemsText() const;
  QString syncState() const { return syncState_; }
  bool sharing() const { return sharing_; }
  bool showDashboardButton() const;
  bool showCreditButton() const;

  Q_INVOKABLE void shareReceipt();
  // "New Sale": back to the point of sale below, else the salesperson home.
  Q_INVOKABLE void newSale();
  Q_INVOKABLE void backToDashboard();
  Q_INVOKABLE void issueChangeIou();
  Q_INVOKABLE void recordCredit();

  // For tests: the running share, awaited.
  Task<> shareReceiptTask();

 signals:
  void changed();
  void message(const qiro::l10n::SnackText& text, const QString& tone);

 private:
  void watchSale();
  QString text(const char* key) const;
  Language language() const;

  SaleCompletedServices services_;
  std::string saleId_;
  qint64 totalAmount_ = 0;
  qint64 itemCount_ = 0;
  DateTime timestamp_ = DateTime::now();
  QString customerName_;
  std::optional<Language> language_;  // set by the view
  QString syncState_;
  bool sharing_ = false;
  Watch<std::optional<LocalSale>> saleWatch_;
  LifeToken life_;
};

}  // namespace qiro::pos
