/*
 * Runs the chat as detached coroutines around one list model. A store change goes through bind to
 * a load that replaces the shown messages; a question goes through send to sendTask, which shows
 * it, awaits the answer, shows that and saves the conversation. The user can switch stores, clear
 * the chat or leave during each wait, so the code after it checks that the object still lives
 * before touching members, and compares the store it began with to the active one. asked_ carries
 * the asking store's conversation across such a switch.
 */
#include "features/ai/presentation/advisor/ai_advisor_state.h"

#include <QVariantMap>

#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/task.h"
#include "features/ai/data/ai_repository.h"
#include "features/ai/domain/advisor_markdown.h"
#include "features/ai/domain/ai_texts.h"

namespace qiro::ai {

namespace ai_advisor_detail {

const QString kCodeLight = QStringLiteral("#E5E7EB");
const QString kCodeDark = QStringLiteral("#3B4557");

QVariantList blocksOf(const std::string& text, bool dark) {
  QVariantList out;
  for (const MarkdownBlock& b : advisorMarkdown(QString::fromStdString(text), dark ? kCodeDark : kCodeLight)) {
    QVariantMap block;
    const char* kind = b.kind == MarkdownBlock::Kind::heading ? "heading"
                       : b.kind == MarkdownBlock::Kind::quote ? "quote"
                                                              : "paragraph";
    block.insert(QStringLiteral("kind"), QString::fromLatin1(kind));
    block.insert(QStringLiteral("level"), b.level);
    block.insert(QStringLiteral("html"), b.html);
    out.push_back(block);
  }
  return out;
}

// Trimmed as a QString, so Unicode spaces such as the no-break space count as blank too.
bool blank(const std::string& text) { return QString::fromStdString(text).trimmed().isEmpty(); }

}  // namespace ai_advisor_detail

int AdvisorMessageModel::rowCount(const QModelIndex& parent) const {
  // A list has no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : int(messages_.size());
}

QVariant AdvisorMessageModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= messages_.size()) return {};
  const ChatMessage& m = messages_[std::size_t(index.row())];
  switch (role) {
    case TextRole:
      return QString::fromStdString(m.text);
    case IsUserRole:
      return m.isUser;
    case BlocksRole:
      // Markdown is parsed anew on each request for this role, and for answers only; a question
      // has no blocks.
      return m.isUser ? QVariantList() : ai_advisor_detail::blocksOf(m.text, dark_);
    default:
      return {};
  }
}

QHash<int, QByteArray> AdvisorMessageModel::roleNames() const {
  return {{TextRole, "text"}, {IsUserRole, "isUser"}, {BlocksRole, "blocks"}};
}

void AdvisorMessageModel::reset(std::vector<ChatMessage> messages) {
  beginResetModel();
  messages_ = std::move(messages);
  endResetModel();
}

void AdvisorMessageModel::append(ChatMessage message) {
  const int row = int(messages_.size());
  beginInsertRows({}, row, row);
  messages_.push_back(std::move(message));
  endInsertRows();
}

void AdvisorMessageModel::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  // Only the blocks carry the code colour, so the other roles are not announced. An empty model
  // has no last row to name.
  if (!messages_.empty()) emit dataChanged(index(0), index(int(messages_.size()) - 1), {BlocksRole});
}

AiAdvisorState::AiAdvisorState(QObject* parent)
    : AiAdvisorState(serviceInForce<AiRepository>(), serviceInForce<StoreBloc>(), parent) {}

AiAdvisorState::AiAdvisorState(AiRepository* repository, StoreBloc* stores, QObject* parent)
    : QObject(parent), repository_(repository), stores_(stores), model_(new AdvisorMessageModel(this)) {
  if (stores_) {
    connect(stores_, &StoreBloc::stateChanged, this, &AiAdvisorState::onStoreState);
    // The signal reports later changes only, so the present state is read once here.
    onStoreState();
  }
}

AiAdvisorState::~AiAdvisorState() = default;

void AiAdvisorState::setFrench(bool french) {
  const Language next = french ? Language::french : Language::english;
  // Unset differs from either language, so the first call fixes the choice even when it equals the
  // device's language.
  if (language_ == next) return;
  language_ = next;
  emit changed();
}

Language AiAdvisorState::language() const { return language_.value_or(deviceLanguage()); }

void AiAdvisorState::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  model_->setDark(dark);
  emit changed();
}

QString AiAdvisorState::text(const char* key) const { return l10n::featureText(kAiTexts, key, language()); }

void AiAdvisorState::onStoreState() {
  const StoreState& s = stores_->state();
  std::optional<std::string> id;
  // A store state that is still initial counts as no store.
  if (s.kind != StoreStateKind::initial && s.currentStore) id = s.currentStore->id();
  bind(std::move(id));
}

void AiAdvisorState::bindStore(const QString& storeId) {
  bind(storeId.isEmpty() ? std::nullopt : std::optional<std::string>(storeId.toStdString()));
}

void AiAdvisorState::bind(std::optional<std::string> id) {
  // Without bound_, a first bind to no store would equal the empty default and be skipped. Later
  // repeats of the same store return here, so they do not reload the conversation.
  if (bound_ && id == activeStore_) return;
  bound_ = true;
  activeStore_ = std::move(id);
  emit changed();
  detach(loadCachedConversation());
}

Task<> AiAdvisorState::loadCachedConversation() {
  const auto alive = life_.watch();
  // Counted before the early return, so a switch to no store also outdates a load still under way.
  const std::uint64_t seq = ++loadSeq_;
  const std::optional<std::string> store = activeStore_;
  if (!store || store->empty() || !repository_) {
    model_->reset({});
    emit changed();
    co_return;
  }
  std::vector<ChatMessage> stored = co_await repository_->loadConversation(*store);
  // The store alone is not enough: after switching A, B, A, the first load of A matches the active
  // store again, but its number is old and it is dropped. The life check comes first because the
  // others read members.
  if (!alive || seq != loadSeq_ || store != activeStore_) co_return;
  model_->reset(std::move(stored));
  emit changed();
  emit scrollToEnd();
}

bool AiAdvisorState::send(const QString& question) {
  if (sending_ || question.trimmed().isEmpty()) return false;
  if (!activeStore_ || activeStore_->empty()) {
    emit message(l10n::SnackText::key("aiNoStore"), QStringLiteral("error"));
    return false;
  }
  detach(sendTask(question.trimmed().toStdString()));
  return true;
}

Task<> AiAdvisorState::sendTask(std::string question) {
  const auto alive = life_.watch();
  // Checked again because this task can also be called directly, without send.
  if (sending_ || ai_advisor_detail::blank(question) || !activeStore_ || activeStore_->empty()) co_return;
  const std::string store = *activeStore_;
  // Taken before the question is appended, since the question travels separately and would
  // otherwise be sent twice.
  std::vector<ChatMessage> history = model_->messages();
  model_->append({question, true});
  askingStore_ = store;
  asked_ = model_->messages();
  sending_ = true;
  emit changed();
  emit scrollToEnd();

  Either<AdvisorAnswer> answer = left("No advisor");
  if (repository_) answer = co_await repository_->chat(std::move(history), question, store);
  if (!alive) co_return;  // the screen is gone: nothing is stored

  ChatMessage reply;
  if (answer) {
    const Json& data = answer->data;
    const auto found = data.find("reply");
    // A missing, non-text or blank reply gets the fallback text, which is stored like an answer.
    if (found != data.end() && found->is_string() && !ai_advisor_detail::blank(found->get<std::string>())) {
      reply.text = found->get<std::string>();
    } else {
      reply.text = text("aiNoAnswer").toStdString();
    }
  } else {
    reply.text = text("aiApology").toStdString() + "\n\n" + answer.error();
  }

  // Empty if the chat was cleared meanwhile; the conversation is then the answer alone.
  std::vector<ChatMessage> conversation = std::move(asked_);
  conversation.push_back(reply);
  asked_.clear();
  askingStore_.reset();
  // Lowered before the save, so the next question need not wait for storage.
  sending_ = false;
  if (activeStore_ == store) {
    // With two earlier messages and the question, 3 are shown and 4 belong to the conversation, so
    // the answer is appended. After a reload only the 2 stored ones are shown, the sizes differ
    // and the list is replaced.
    if (model_->messages().size() + 1 == conversation.size()) {
      model_->append(std::move(reply));
    } else {
      // The shown conversation was reloaded meanwhile (a switch away and
      // back): it becomes the asking store's, answer included.
      model_->reset(conversation);
    }
  }
  emit changed();
  if (activeStore_ == store) emit scrollToEnd();

  if (!repository_) co_return;
  // Goes to the asking store, whichever is active now. No member is used afterwards, so no life
  // check follows.
  co_await repository_->saveConversation(store, storedTail(conversation));
}

void AiAdvisorState::clear() { detach(clearTask()); }

Task<> AiAdvisorState::clearTask() {
  const auto alive = life_.watch();
  if (!activeStore_ || activeStore_->empty() || !repository_) co_return;
  const std::string store = *activeStore_;
  // A question of this store in flight now starts a conversation of its own.
  if (askingStore_ == store) asked_.clear();
  // The question in flight is not cancelled; emptying asked_ before this wait keeps its answer
  // from saving the old messages again.
  co_await repository_->clearConversation(store);
  if (!alive) co_return;
  if (activeStore_ == store) {
    model_->reset({});
    emit changed();
  }
}

}  // namespace qiro::ai
