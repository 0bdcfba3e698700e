#pragma once
// The user's support tickets ("Contact support") and the new-ticket sheet.
//
// The list is read from the server (nothing is kept on the device). The
// screen's first read may open a chat in its own place: when exactly one
// ticket is not "closed", that ticket's chat takes this page's place, so
// that leaving the chat returns to the page that opened support. Every later
// read (pull to refresh, the return from a chat, a new ticket) only shows
// the list. While a read runs the loader shows; a failed read keeps the
// list shown before (at first the empty panel) and says nothing. Only the
// newest read applies: an older answer that arrives later is dropped.
//
// The sheet (NewTicketState) checks the trimmed subject and message, sends
// the ticket and, on success, hands the new id back (`created`); the view
// closes the sheet and calls `ticketCreated`, which reads the list again and
// opens the chat on top of it. An answer without a ticket id opens no chat.
// A sheet closed before its answer does nothing more.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/storage/database/watched_list_model.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/settings/presentation/support/support_rules.h"
#include "features/settings/presentation/support/support_services.h"

namespace qiro::settings {

// The ticket cards: ticketId, subject, lastMessage, time, closed, unread.
class SupportTicketModel : public WatchedListModel<TicketRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by ContactSupportState")

 public:
  explicit SupportTicketModel(QObject* parent = nullptr);
};

class ContactSupportState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // No ticket to show (and not loading): the empty panel.
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(QObject* tickets READ tickets CONSTANT)

 public:
  // The first read starts at once, with the automatic opening.
  explicit ContactSupportState(QObject* parent = nullptr);
  ContactSupportState(SupportServices services, QObject* parent);
  ~ContactSupportState() override;

  bool loading() const { return loading_; }
  bool empty() const { return !loading_ && rows().empty(); }
  QObject* tickets() const { return model_.get(); }
  const std::vector<TicketRow>& rows() const { return model_->rows(); }

  // Pull to refresh.
  Q_INVOKABLE void refresh();
  // A tapped card: its chat on top; the list is read again when it is left.
  Q_INVOKABLE void openTicket(const QString& ticketId);
  // The sheet's callback after a creation.
  Q_INVOKABLE void ticketCreated(const QString& ticketId);

  Task<> load(bool autoRedirect);
  Task<> runOpenChat(std::string ticketId);

 signals:
  void changed();

 private:
  void show(const std::vector<Json>& tickets);

  SupportServices services_;
  std::unique_ptr<SupportTicketModel> model_;
  std::shared_ptr<Watch<std::vector<TicketRow>>::State> feed_;
  bool loading_ = true;
  std::uint64_t reads_ = 0;
  LifeToken life_;
};

// The new-ticket sheet: the checks, the request and its outcome.
class NewTicketState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  explicit NewTicketState(QObject* parent = nullptr);
  NewTicketState(SupportServices services, QObject* parent);
  ~NewTicketState() override;

  bool submitting() const { return submitting_; }
  QString error() const { return error_; }

  // "Send": nothing while a creation runs.
  Q_INVOKABLE void submit(const QString& subject, const QString& message);
  // Typing in either field.
  Q_INVOKABLE void clearError();
  // The sheet is closing: an answer still to come changes nothing.
  Q_INVOKABLE void dismiss() { dismissed_ = true; }

  Task<> runSubmit(std::string subject, std::string message);

 signals:
  void changed();
  // The ticket was created; `ticketId` is "" when the answer named none.
  void created(const QString& ticketId);

 private:
  void setError(QString error);

  SupportServices services_;
  bool submitting_ = false;
  bool dismissed_ = false;
  QString error_;
  LifeToken life_;
};

}  // namespace qiro::settings
