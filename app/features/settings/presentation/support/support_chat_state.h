#pragma once
// The chat of one support ticket (route /support/chat/<ticketId>).
//
// The conversation is read once when the ticket id is set, then again every
// 10 s on the clock (qiro::clock(), so tests drive it): a later read
// replaces the messages and the ticket only when the number of messages
// differs from the number shown. Only the newest read applies; an older
// answer arriving after a newer one is dropped. A failed read changes
// nothing and says nothing (the first one leaves an empty, open
// conversation).
//
// Sending: the trimmed draft (nothing for only white space, nothing while a
// send runs) leaves the input at once and shows as a provisional message
// "tmp_<epoch ms>" of the user, timed now (local, without a zone). The
// server's stored message then replaces it by id; an answer that carries no
// message keeps the provisional one until a read replaces the list. A
// failed send removes it, puts the text back in the input, and asks for the
// red snack bar.
//
// Nothing is stored on the device. A closed ticket is read-only: the view
// shows the closed banner in place of the input.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/storage/database/watched_list_model.h"
#include "core/utils/clock.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/settings/presentation/support/support_rules.h"
#include "features/settings/presentation/support/support_services.h"

namespace qiro::settings {

// The bubbles: messageId, own, content, time.
class SupportMessageModel : public WatchedListModel<MessageRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by SupportChatState")

 public:
  explicit SupportMessageModel(QObject* parent = nullptr);
};

class SupportChatState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Set once by the view (the route's path parameter); setting it starts the
  // first read and the 10 s reads.
  Q_PROPERTY(QString ticketId READ ticketId WRITE setTicketId NOTIFY ticketIdChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool sending READ sending NOTIFY changed)
  Q_PROPERTY(bool closed READ closed NOTIFY changed)
  // The ticket's subject, "Support" without one; under it "Closed" or "Qiro Support".
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(QObject* messages READ messages CONSTANT)
  // The input's text: the view writes what is typed; a send clears it and a
  // failed send puts the text back.
  Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)

 public:
  static constexpr Millis kPollInterval{10'000};

  explicit SupportChatState(QObject* parent = nullptr);
  SupportChatState(SupportServices services, QObject* parent);
  ~SupportChatState() override;

  QString ticketId() const { return QString::fromStdString(ticketId_); }
  void setTicketId(const QString& id);
  bool loading() const { return loading_; }
  bool sending() const { return sending_; }
  bool closed() const { return ticketClosed(ticket_ ? &*ticket_ : nullptr); }
  QString title() const;
  QString subtitle() const;
  bool empty() const { return messages_.empty(); }
  QObject* messages() const { return model_.get(); }
  const std::vector<MessageRow>& rows() const { return model_->rows(); }
  QString draft() const { return draft_; }
  void setDraft(const QString& text);

  Q_INVOKABLE void send();

  Task<> load();
  Task<> poll();
  Task<> runSend();

 signals:
  void ticketIdChanged();
  void changed();
  void draftChanged();
  // The list should scroll to its end (after the next frame, 250 ms).
  void scrollToEnd();
  // A snack bar: its text, on red.
  void failed(const qiro::l10n::SnackText& text);

 private:
  // Reads the conversation; `replaceAlways` for the first read, else only a
  // different message count replaces what is shown.
  Task<> read(bool replaceAlways);
  void showMessages();

  SupportServices services_;
  std::string ticketId_;
  std::optional<Json> ticket_;
  std::vector<Json> messages_;
  std::unique_ptr<SupportMessageModel> model_;
  std::shared_ptr<Watch<std::vector<MessageRow>>::State> feed_;
  bool loading_ = true;
  bool sending_ = false;
  QString draft_;
  std::uint64_t reads_ = 0;
  Timer pollTimer_;
  LifeToken life_;
};

}  // namespace qiro::settings
