/*
 * Lists the user's tickets and creates new ones, through coroutines started with detach.
 * ContactSupportState turns each applied answer into rows and delivers them to feed_, which the
 * list model watches; NewTicketState knows nothing of the list and reports a new ticket only
 * through its created signal. Both objects can be destroyed while a request runs, so the
 * coroutines take a life_ watch before their first co_await and test it before they touch a member
 * again.
 */
#include "features/settings/presentation/support/contact_support_state.h"

#include <exception>
#include <utility>

#include "core/error/error_presentation.h"
#include "core/l10n/feature_texts.h"
#include "core/network/http_client.h"
#include "core/router/app_router.h"
#include "core/utils/date_time.h"
#include "core/utils/task.h"
#include "features/settings/data/support_api.h"
#include "features/settings/presentation/support/support_texts.h"

namespace qiro::settings {

namespace contact_support_detail {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The answer's ticket id, or "".
std::string ticketIdOf(const Json& body) {
  if (!body.is_object()) return {};
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) return {};
  const auto id = data->find("ticketId");
  // A ticketId that is not a string counts as missing: {"data":{"ticketId":42}} gives "", and
  // ticketCreated() then opens no chat.
  return id != data->end() && id->is_string() ? id->get<std::string>() : std::string();
}

}  // namespace contact_support_detail

namespace csd = contact_support_detail;

// Each role reads one field of the row. Rows are told apart by key rather than by id, since an id
// can be empty or repeated in an answer while rowKey() works out a separate key for such rows.
SupportTicketModel::SupportTicketModel(QObject* parent)
    : WatchedListModel(
          {
              {"ticketId", [](const TicketRow& r) { return QVariant(csd::qs(r.id)); }},
              {"subject", [](const TicketRow& r) { return QVariant(csd::qs(r.subject)); }},
              {"lastMessage", [](const TicketRow& r) { return QVariant(csd::qs(r.lastMessage)); }},
              {"time", [](const TicketRow& r) { return QVariant(csd::qs(r.time)); }},
              {"closed", [](const TicketRow& r) { return QVariant(r.closed); }},
              {"unread", [](const TicketRow& r) { return QVariant::fromValue(static_cast<int>(r.unread)); }},
          },
          [](const TicketRow& r) { return r.key; }, parent) {}

ContactSupportState::ContactSupportState(QObject* parent) : ContactSupportState(SupportServices::inForce(), parent) {}

ContactSupportState::ContactSupportState(SupportServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), model_(std::make_unique<SupportTicketModel>()) {
  // The model and show() share this state: rows delivered to feed_ reach the model through the
  // Watch built on it, so both are set up before the first read starts.
  feed_ = std::make_shared<Watch<std::vector<TicketRow>>::State>();
  model_->setWatch(Watch<std::vector<TicketRow>>(feed_));
  detach(load(true));
}

ContactSupportState::~ContactSupportState() = default;

void ContactSupportState::refresh() { detach(load(false)); }

void ContactSupportState::openTicket(const QString& ticketId) {
  if (ticketId.isEmpty()) return;
  detach(runOpenChat(ticketId.toStdString()));
}

void ContactSupportState::ticketCreated(const QString& ticketId) {
  // This read brings the new ticket into the list behind the chat; runOpenChat() reads once more
  // when the chat is left.
  detach(load(false));
  if (!ticketId.isEmpty()) detach(runOpenChat(ticketId.toStdString()));
}

void ContactSupportState::show(const std::vector<Json>& tickets) {
  feed_->deliver(ticketRows(tickets, DateTime::now()));
}

Task<> ContactSupportState::load(bool autoRedirect) {
  const auto alive = life_.watch();
  // With reads 1 and 2 running, answer 1 finds reads_ at 2 and is dropped, and loading_ stays true
  // until answer 2. If read 1 was the constructor's, its automatic opening is dropped with it.
  const std::uint64_t read = ++reads_;
  loading_ = true;
  emit changed();
  // Without an http client this prepared failure stands, so that case takes the same path as a
  // failed request.
  HttpResult answer = std::unexpected(HttpClient::closedClientFailure("/support/tickets"));
  if (services_.http) answer = co_await SupportApi(*services_.http).tickets();
  if (!alive || read != reads_) co_return;  // gone, or a newer read is on its way
  loading_ = false;
  if (!answer) {
    emit changed();  // the list shown before stays
    co_return;
  }
  const std::vector<Json> tickets = ticketsOfAnswer(answer->data);
  show(tickets);
  emit changed();
  if (!autoRedirect) co_return;
  const std::vector<std::string> open = openTicketIds(tickets);
  if (open.size() != 1) co_return;
  // The chat takes this page's place: this page is popped (and goes), so
  // nothing of it is touched after.
  Navigator* nav = supportNavigator();
  if (!nav) co_return;
  const std::string location = supportChatLocation(open.front());
  nav->pop();
  detach(nav->push(location));
}

Task<> ContactSupportState::runOpenChat(std::string ticketId) {
  const auto alive = life_.watch();
  Navigator* nav = supportNavigator();
  if (!nav) co_return;
  // Resumes when the chat is left, by which time this page may be gone too.
  co_await nav->push(supportChatLocation(ticketId));
  if (!alive) co_return;
  co_await load(false);
}

NewTicketState::NewTicketState(QObject* parent) : NewTicketState(SupportServices::inForce(), parent) {}

NewTicketState::NewTicketState(SupportServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

NewTicketState::~NewTicketState() = default;

void NewTicketState::setError(QString error) {
  if (error_ == error) return;
  error_ = std::move(error);
  emit changed();
}

void NewTicketState::clearError() { setError({}); }

void NewTicketState::submit(const QString& subject, const QString& message) {
  if (submitting_) return;
  detach(runSubmit(subject.toStdString(), message.toStdString()));
}

Task<> NewTicketState::runSubmit(std::string subject, std::string message) {
  if (submitting_) co_return;
  const auto alive = life_.watch();
  subject = trimmedText(subject);
  message = trimmedText(message);
  if (const auto refusal = newTicketRefusal(subject, message)) {
    setError(l10n::featureText(kSupportTexts, *refusal, services_.language()));
    co_return;
  }
  submitting_ = true;
  // Cleared directly instead of through setError(), so one changed covers both the flag and the
  // error.
  error_.clear();
  emit changed();
  HttpResult answer = std::unexpected(HttpClient::closedClientFailure("/support/tickets"));
  if (services_.http) {
    answer = co_await SupportApi(*services_.http).createTicket("contact", std::move(subject), std::move(message));
  }
  if (!alive || dismissed_) co_return;
  submitting_ = false;
  if (!answer) {
    logErrorPrivately(std::make_exception_ptr(answer.error()));
    error_ = l10n::featureText(kSupportTexts, "supportCreateFailed", services_.language());
    emit changed();
    co_return;
  }
  // The sheet learns that it is idle before created goes out, whose handler closes it; no member
  // is touched after that.
  emit changed();
  emit created(csd::qs(csd::ticketIdOf(answer->data)));
}

}  // namespace qiro::settings
