/*
 * Keeps one conversation as raw JSON in ticket_ and messages_ and shows it through rows that
 * showMessages() derives from messages_. Two paths change that JSON and can overlap: read(), run
 * by load() and by the poll timer, and runSend(), which adds a provisional message and settles it
 * when the answer comes. The counter reads_ orders the reads among themselves, and the provisional
 * id lets a send find its own message again after the wait.
 */
#include "features/settings/presentation/support/support_chat_state.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/error/error_presentation.h"
#include "core/l10n/feature_texts.h"
#include "core/network/http_client.h"
#include "core/utils/date_time.h"
#include "core/utils/task.h"
#include "features/settings/data/support_api.h"
#include "features/settings/presentation/account/account_rules.h"
#include "features/settings/presentation/support/support_texts.h"

namespace qiro::settings {

namespace support_chat_detail {

QString qs(const std::string& s) { return QString::fromStdString(s); }

struct Conversation {
  std::optional<Json> ticket;
  std::vector<Json> messages;
};

// `data` of a GET answer: none when the body has another shape (a missing
// `data` is an empty conversation).
std::optional<Conversation> conversationOf(const Json& body) {
  // No value and an empty conversation differ for read(): a body of [] or {"data":7} gives no
  // value and keeps what is shown, while {} gives an empty conversation that load() shows.
  if (!body.is_object()) return std::nullopt;
  Conversation out;
  const auto data = body.find("data");
  if (data == body.end() || data->is_null()) return out;
  if (!data->is_object()) return std::nullopt;
  if (const auto ticket = data->find("ticket"); ticket != data->end() && ticket->is_object()) out.ticket = *ticket;
  if (const auto messages = data->find("messages"); messages != data->end()) out.messages = objectsOf(&*messages);
  return out;
}

// The stored message of a POST answer: an object under `data` with an id.
std::optional<Json> storedMessageOf(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) return std::nullopt;
  const auto id = data->find("id");
  // An empty id counts as no stored message, so the provisional one stays rather than giving way
  // to a message that has no id.
  if (id == data->end() || !id->is_string() || id->get<std::string>().empty()) return std::nullopt;
  return *data;
}

std::string idOf(const Json& message) {
  const auto id = message.find("id");
  return id != message.end() && id->is_string() ? id->get<std::string>() : std::string();
}

}  // namespace support_chat_detail

namespace scd = support_chat_detail;

SupportMessageModel::SupportMessageModel(QObject* parent)
    : WatchedListModel(
          {
              {"messageId", [](const MessageRow& r) { return QVariant(scd::qs(r.id)); }},
              {"own", [](const MessageRow& r) { return QVariant(r.own); }},
              {"content", [](const MessageRow& r) { return QVariant(scd::qs(r.content)); }},
              {"time", [](const MessageRow& r) { return QVariant(scd::qs(r.time)); }},
          },
          [](const MessageRow& r) { return r.key; }, parent) {}

SupportChatState::SupportChatState(QObject* parent) : SupportChatState(SupportServices::inForce(), parent) {}

SupportChatState::SupportChatState(SupportServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), model_(std::make_unique<SupportMessageModel>()) {
  feed_ = std::make_shared<Watch<std::vector<MessageRow>>::State>();
  model_->setWatch(Watch<std::vector<MessageRow>>(feed_));
  // Title and subtitle are looked up in the current language at each call, so a language change
  // only needs to make the view read them again.
  if (services_.locale) connect(services_.locale, &LocaleCubit::localeChanged, this, &SupportChatState::changed);
}

SupportChatState::~SupportChatState() = default;

void SupportChatState::setTicketId(const QString& id) {
  if (!ticketId_.empty() || id.isEmpty()) return;  // one conversation per screen
  ticketId_ = id.toStdString();
  emit ticketIdChanged();
  detach(load());
  // Ticks do not wait for the read before them; overlapping reads are sorted out by reads_.
  pollTimer_ = clock().periodic(kPollInterval, [this] { detach(poll()); });
}

QString SupportChatState::title() const {
  if (ticket_) {
    const auto subject = ticket_->find("subject");
    if (subject != ticket_->end() && subject->is_string() && !subject->get<std::string>().empty()) {
      return scd::qs(subject->get<std::string>());
    }
  }
  return l10n::featureText(kSupportTexts, "supportChatTitle", services_.language());
}

QString SupportChatState::subtitle() const {
  return l10n::featureText(kSupportTexts, closed() ? "supportChatClosed" : "supportChatSubtitle",
                           services_.language());
}

void SupportChatState::setDraft(const QString& text) {
  if (draft_ == text) return;
  draft_ = text;
  emit draftChanged();
}

// The model gets only what is delivered here, so each change to messages_ must be followed by this
// call.
void SupportChatState::showMessages() { feed_->deliver(messageRows(messages_)); }

Task<> SupportChatState::load() { co_await read(true); }

Task<> SupportChatState::poll() { co_await read(false); }

Task<> SupportChatState::read(bool replaceAlways) {
  const auto alive = life_.watch();
  const std::uint64_t read = ++reads_;
  HttpResult answer = std::unexpected(HttpClient::closedClientFailure("/support/tickets"));
  if (services_.http) answer = co_await SupportApi(*services_.http).messages(ticketId_);
  if (!alive) co_return;
  // The first answer ends the loading state even if it failed or is outdated; wasLoading then
  // makes sure the view hears of it when nothing else changed.
  const bool wasLoading = loading_;
  loading_ = false;
  std::optional<scd::Conversation> conversation;
  // Only the newest read applies.
  if (answer && read == reads_) conversation = scd::conversationOf(answer->data);
  if (!conversation) {
    if (wasLoading) emit changed();
    co_return;
  }
  // A poll compares counts only. With 5 messages and a provisional sixth, a poll that already
  // brings 6 leaves the list alone, and the send's answer swaps the provisional one. A changed
  // subject also waits for a different count or closed status.
  if (!replaceAlways && conversation->messages.size() == messages_.size()) {
    // The same messages; but support may have closed (or reopened) the
    // ticket without writing: the screen follows its status.
    const bool closedNow = ticketClosed(conversation->ticket ? &*conversation->ticket : nullptr);
    if (closedNow != closed()) {
      ticket_ = std::move(conversation->ticket);
      emit changed();
    } else if (wasLoading) {
      // Happens, for example, when a poll overtakes the first read of an empty conversation: 0
      // equals 0, yet the loader still has to go.
      emit changed();
    }
    co_return;
  }
  ticket_ = std::move(conversation->ticket);
  messages_ = std::move(conversation->messages);
  showMessages();
  emit changed();
  emit scrollToEnd();
}

void SupportChatState::send() { detach(runSend()); }

Task<> SupportChatState::runSend() {
  const std::string text = trimmedText(draft_.toStdString());
  if (text.empty() || sending_) co_return;
  const auto alive = life_.watch();
  // Set before the first suspension, so a second send meanwhile returns at once.
  sending_ = true;
  setDraft({});
  const std::string provisionalId = "tmp_" + std::to_string(clock().nowMillis());
  // Built with the fields messageRows() reads from a server message, so it needs no special case
  // there; senderType "user" marks it as the user's own.
  Json provisional = Json::object();
  provisional["id"] = provisionalId;
  provisional["senderType"] = "user";
  provisional["content"] = text;
  provisional["createdAt"] = DateTime::now().toIso8601();
  messages_.push_back(std::move(provisional));
  showMessages();
  emit changed();
  emit scrollToEnd();

  HttpResult answer = std::unexpected(HttpClient::closedClientFailure("/support/tickets"));
  if (services_.http) answer = co_await SupportApi(*services_.http).sendMessage(ticketId_, text);
  if (!alive) co_return;
  // Found by id, not by position, because a read may have replaced messages_ during the wait. If
  // nothing matches, the replacement or removal changes nothing.
  const auto isProvisional = [&](const Json& m) { return scd::idOf(m) == provisionalId; };
  if (answer) {
    // Without a stored message in the answer the provisional one stays
    // until a read replaces the list.
    if (std::optional<Json> stored = scd::storedMessageOf(answer->data)) {
      std::replace_if(messages_.begin(), messages_.end(), isProvisional, *stored);
      showMessages();
    }
  } else {
    std::erase_if(messages_, isProvisional);
    showMessages();
    setDraft(scd::qs(text));
    logErrorPrivately(std::make_exception_ptr(answer.error()));
    // ticketClosed() looks only at the status, so an otherwise empty ticket is enough to close the
    // conversation; the changed at the end publishes it.
    if (refusalCode(answer.error()) == "TICKET_CLOSED") {
      // Closed by support meanwhile: the conversation turns read-only and says so.
      if (!ticket_ || !ticket_->is_object()) ticket_ = Json::object();
      (*ticket_)["status"] = "closed";
      emit failed(l10n::SnackText::key("supportChatClosedBanner"));
    } else {
      emit failed(l10n::SnackText::key("supportChatSendFailed"));
    }
  }
  sending_ = false;
  emit changed();
}

}  // namespace qiro::settings
