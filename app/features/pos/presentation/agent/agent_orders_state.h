#pragma once
// The state behind the assistant orders screen: the current store's orders
// from the backend, filtered by status and searched by reference, each as a
// card the view shows as it is. An order whose shown fields have the wrong
// type becomes a broken card; the others still show. Loads are not
// cancelled: the one that finishes last sets the list.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/utils/json.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class ApiClient;
class StoreBloc;
}  // namespace qiro

namespace qiro::pos {

struct AgentOrderServices {
  ApiClient* api = nullptr;
  StoreBloc* stores = nullptr;
  std::function<Language()> language;
};

class AgentOrdersState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(QString status READ status NOTIFY changed)
  // What the search field holds (set on every edit; no load).
  Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
  // "" (cards to show), "noMatch" or "empty".
  Q_PROPERTY(QString emptyKind READ emptyKind NOTIFY changed)
  // One map per order: broken (true: the card cannot be built), reference,
  // statusLabel, statusTone ("warning", "success", "grey", "error"),
  // modelLine, amountText, payoutText, commissionText, buyerLine, phone,
  // dateLines (list of texts).
  Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

 public:
  explicit AgentOrdersState(QObject* parent = nullptr);
  AgentOrdersState(AgentOrderServices services, QObject* parent = nullptr);

  bool loading() const { return loading_; }
  bool failed() const { return failed_; }
  QString status() const { return QString::fromStdString(status_); }
  QString reference() const { return referenceText_; }
  void setReference(const QString& typed);
  QString emptyKind() const;
  QVariantList cards() const;

  Q_INVOKABLE void load();
  Q_INVOKABLE void setStatus(const QString& key);
  // "Call buyer": the tel: link through the launcher, or a message with the
  // number when nothing can open it.
  Q_INVOKABLE void callBuyer(const QString& phone);

  Task<> loadTask();

 signals:
  void changed();
  void message(const qiro::l10n::SnackText& text, const QString& tone);

 private:
  QString text(const char* key) const;
  QVariantMap cardOf(const Json& order) const;

  AgentOrderServices services_;
  bool loading_ = true;
  bool failed_ = false;
  std::string status_ = "all";
  QString referenceText_;
  std::vector<Json> orders_;
  LifeToken life_;
};

}  // namespace qiro::pos
