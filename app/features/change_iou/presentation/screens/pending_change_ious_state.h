#pragma once
// "Pending Change": the current store's pending IOUs, newest first, with the
// total owed; settling one (button or swipe, each asking first: a
// settlement cannot be taken back), opening one on the redeem screen, and
// issuing a new one.
//
// The list follows the current store: while there is none only the loader
// shows (`hasStore` false); a switch of store follows the new store's list.
// Settling needs `can_settle_iou` (refused here too); it settles the whole
// IOU under the member read from the secure store, then says so in green.
// A settlement that fails, or finds the IOU no longer pending, says the
// generic error in red and `settleFailed` gives the card back to the view.
// Opening an IOU on the redeem screen is for everyone; "Add Change IOU"
// needs `can_issue_iou`.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/models/change_iou_model.h"
#include "core/storage/database/watched_list_model.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/change_iou/presentation/screens/change_iou_services.h"

namespace qiro::change_iou {

class PendingChangeIousState;

// Roles: iouId, code, customerName, amountText, issuedText.
class PendingIouListModel : public WatchedListModel<ChangeIouModel> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by PendingChangeIousState")

 public:
  explicit PendingIouListModel(const PendingChangeIousState& state, QObject* parent = nullptr);
  void refreshAll();
};

class PendingChangeIousState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  Q_PROPERTY(bool hasStore READ hasStore NOTIFY changed)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(QObject* ious READ iousObject CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY changed)
  Q_PROPERTY(qint64 total READ total NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(bool canSettle READ canSettle NOTIFY changed)
  Q_PROPERTY(bool canIssue READ canIssue NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  explicit PendingChangeIousState(QObject* parent = nullptr);
  PendingChangeIousState(ChangeIouServices services, QObject* parent = nullptr);
  ~PendingChangeIousState() override;

  bool french() const { return language() == Language::french; }
  void setFrench(bool french);
  Language language() const;
  bool hasStore() const { return !storeId_.empty(); }
  bool loaded() const { return loaded_; }
  QObject* iousObject() const;
  PendingIouListModel& iouModel() const { return *ious_; }
  int count() const;
  qint64 total() const { return total_; }
  QString totalText() const;
  bool canSettle() const;
  bool canIssue() const;
  bool busy() const { return settling_ > 0; }
  QString money(std::int64_t amount) const;

  // The question asked before settling this IOU: "Pay 4,200 FCFA to Marie
  // ...?" (empty when it is no longer listed).
  Q_INVOKABLE QString settleQuestion(const QString& iouId) const;
  // Settles the IOU shown under this id (once the user said yes).
  Q_INVOKABLE void settle(const QString& iouId);
  // A tap on a card: the redeem screen of this IOU, its code filled in.
  Q_INVOKABLE void openRedeem(const QString& iouId, const QString& code);
  // "Add Change IOU": the manual issue form.
  Q_INVOKABLE void addIou();

  Task<> settleTask(QString iouId);

 signals:
  void changed();
  void message(const qiro::l10n::SnackText& text, const QString& tone);
  // The settlement of this IOU did not happen: its card comes back.
  void settleFailed(const QString& iouId);

 private:
  void followStore();
  void recount();
  QString text(const char* key) const;

  ChangeIouServices services_;
  std::optional<Language> language_;
  std::string storeId_;
  bool loaded_ = false;
  qint64 total_ = 0;
  int settling_ = 0;
  PendingIouListModel* ious_;
  LifeToken life_;
};

}  // namespace qiro::change_iou
