#pragma once
// The AI advisor's chat: the conversation of the active store in memory
// (every message, oldest first), one question in flight at a time, and the
// store's stored copy (its last 80 messages, written after each answer).
//
// The active store follows the current store of the store state; a switch
// shows the new store's stored conversation (or the suggestions). An answer
// belongs to the store it was asked for: it is stored there, with its
// question, whatever store is active when it arrives, and shown only while
// that store is active. Leaving while an answer is awaited stores nothing.
#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/ai/domain/chat_message.h"

namespace qiro {
class StoreBloc;
}

namespace qiro::ai {

class AiRepository;

// The messages shown, oldest first. Roles: text, isUser, blocks (for an
// answer: [{kind: "paragraph" | "heading" | "quote", level, html}]).
class AdvisorMessageModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by AiAdvisorState")

 public:
  enum Role { TextRole = Qt::UserRole + 1, IsUserRole, BlocksRole };
  explicit AdvisorMessageModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  const std::vector<ChatMessage>& messages() const { return messages_; }
  void reset(std::vector<ChatMessage> messages);
  void append(ChatMessage message);
  void setDark(bool dark);

 private:
  std::vector<ChatMessage> messages_;
  bool dark_ = false;
};

class AiAdvisorState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
  Q_PROPERTY(QString storeId READ storeId NOTIFY changed)
  Q_PROPERTY(QObject* messages READ messagesObject CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY changed)
  // A question is in flight (input and send are disabled).
  Q_PROPERTY(bool sending READ sending NOTIFY changed)
  // The typing placeholder: a question of the shown store is in flight.
  Q_PROPERTY(bool typing READ typing NOTIFY changed)

 public:
  explicit AiAdvisorState(QObject* parent = nullptr);
  AiAdvisorState(AiRepository* repository, StoreBloc* stores, QObject* parent = nullptr);
  ~AiAdvisorState() override;

  bool french() const { return language() == Language::french; }
  void setFrench(bool french);
  Language language() const;
  bool dark() const { return dark_; }
  void setDark(bool dark);
  QString storeId() const { return activeStore_ ? QString::fromStdString(*activeStore_) : QString(); }
  QObject* messagesObject() const { return model_; }
  AdvisorMessageModel& model() const { return *model_; }
  int count() const { return model_->rowCount(); }
  bool sending() const { return sending_; }
  bool typing() const { return sending_ && askingStore_ == activeStore_; }

  // Sends `text` as the question; true when it went out (the view then
  // empties its input). Nothing while a question is in flight or for a
  // blank text; without an active store a red snack says so.
  Q_INVOKABLE bool send(const QString& text);
  // The bin icon: the active store's stored and shown conversation go.
  Q_INVOKABLE void clear();
  // Replaces the active store (none for an empty id) and shows its stored
  // conversation.
  Q_INVOKABLE void bindStore(const QString& storeId);

  Task<> sendTask(std::string question);
  Task<> loadCachedConversation();
  Task<> clearTask();

 signals:
  void changed();
  void message(const qiro::l10n::SnackText& text, const QString& tone);
  // The chat scrolls to its end after the next frame.
  void scrollToEnd();

 private:
  void onStoreState();
  void bind(std::optional<std::string> id);
  QString text(const char* key) const;

  AiRepository* repository_;
  StoreBloc* stores_;
  std::optional<Language> language_;
  bool dark_ = false;
  bool bound_ = false;
  std::optional<std::string> activeStore_;
  bool sending_ = false;
  // While a question is in flight: its store and that store's conversation
  // as it stands (the question last), which the answer completes.
  std::optional<std::string> askingStore_;
  std::vector<ChatMessage> asked_;
  std::uint64_t loadSeq_ = 0;
  AdvisorMessageModel* model_;
  LifeToken life_;
};

}  // namespace qiro::ai
