#pragma once
// "Add stock by voice": one button records the owner describing received
// stock (at most 90 seconds, counted by a one-second ticker on the
// application's clock), the recording goes to the backend to be read into
// a draft, the draft is kept on the device, and its lines are opened one
// after the other in the add-product form, each prefilled from its line.
// The screen counts the lines saved there.
//
//   idle -> recording (tap) -> idle (tap, or 90 s) -> busy (a recording of at
//   least one whole second) -> the draft, walked line by line -> idle
//
// A recording shorter than one whole second is not sent and shows nothing.
// Every failure (recorder, interpretation, saving the draft, walking the
// lines) shows "Could not understand that. Your recording is kept."; the
// file stays where it was written. Without a current store nothing is
// recorded: the tap asks for a store to be chosen. Without a recorder
// (no capture tool installed) the button reads "Recording unavailable" and
// every tap looks for one again.
//
// The interpretation of a recording runs to its end once started: its draft
// is stored even when the screen has closed meanwhile, but then no form
// opens. Closing the screen ends a running recording without sending it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/result.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/categories/domain/models/category_template.h"
#include "features/voice_intake/domain/voice_draft.h"

namespace qiro {
class StoreBloc;
class LocaleCubit;
class VoiceRecorder;
}  // namespace qiro

namespace qiro::voice {

struct VoiceIntakeServices {
  StoreBloc* stores = nullptr;    // none: no current store
  LocaleCubit* locale = nullptr;  // none: English
  // A recorder over what this computer offers, or none.
  std::function<std::shared_ptr<VoiceRecorder>()> findRecorder;
  // The store's category templates.
  std::function<Task<std::vector<CategoryTemplate>>(std::string storeId)> loadTemplates;
  // The backend's reading of a recording.
  std::function<Task<Result<VoiceDraft>>(std::filesystem::path audio, Json catalogue, std::string mimeType,
                                         int seconds, std::string storeId)>
      interpret;
  // The local record of a draft; throws on a database failure.
  std::function<Task<>(VoiceDraft draft)> saveDraft;
  // Where recordings are written (the application data folder, beside the database).
  std::filesystem::path recordingsFolder;

  // The registry's store state, language, API client and database, the
  // platform's recorder and the application data folder.
  static VoiceIntakeServices fromRegistry();
};

class VoiceIntakeState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool recording READ recording NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(int elapsed READ elapsed NOTIFY changed)
  Q_PROPERTY(int savedCount READ savedCount NOTIFY changed)
  Q_PROPERTY(QString savedText READ savedText NOTIFY changed)
  Q_PROPERTY(bool showHint READ showHint NOTIFY changed)
  Q_PROPERTY(bool recorderAvailable READ recorderAvailable NOTIFY changed)
  Q_PROPERTY(QString installNotice READ installNotice NOTIFY changed)
  // The last message for the user; "" when none.
  Q_PROPERTY(QString notice READ notice NOTIFY changed)
  Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY changed)
  Q_PROPERTY(bool draftEmpty READ draftEmpty NOTIFY changed)
  Q_PROPERTY(QString transcript READ transcript NOTIFY changed)
  // "Not understood: <span>", one per unparsed span.
  Q_PROPERTY(QStringList unparsedLines READ unparsedLines NOTIFY changed)
  // "recording", "unavailable" or "idle".
  Q_PROPERTY(QString buttonState READ buttonState NOTIFY changed)
  Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)

 public:
  static constexpr int kMaxSeconds = 90;

  explicit VoiceIntakeState(QObject* parent = nullptr);
  VoiceIntakeState(VoiceIntakeServices services, QObject* parent);
  ~VoiceIntakeState() override;

  bool recording() const { return recording_; }
  bool busy() const { return busy_; }
  int elapsed() const { return elapsed_; }
  int savedCount() const { return saved_; }
  QString savedText() const;
  bool showHint() const { return !draft_ && !busy_; }
  bool recorderAvailable() const { return recorder_ != nullptr; }
  QString installNotice() const;
  QString notice() const { return notice_; }
  bool hasDraft() const { return draft_.has_value(); }
  bool draftEmpty() const { return draft_ && draft_->lines.empty(); }
  QString transcript() const;
  QStringList unparsedLines() const;
  QString buttonState() const;
  QString buttonText() const;
  const std::optional<VoiceDraft>& draft() const { return draft_; }
  const std::vector<CategoryTemplate>& templates() const { return templates_; }

  // The record button: stops a running recording, else starts one.
  Q_INVOKABLE void tap();

  Task<> loadTemplates();
  Task<> start();
  Task<> stop();

 signals:
  void changed();

 private:
  QString text(std::string_view key) const;
  std::string currentStoreId() const;
  void tick();
  Task<> interpret(std::filesystem::path audio, std::string mimeType, int seconds);
  Task<> runQueue();

  VoiceIntakeServices services_;
  std::vector<CategoryTemplate> templates_;
  std::shared_ptr<VoiceRecorder> recorder_;
  std::optional<VoiceDraft> draft_;
  bool recording_ = false;
  bool busy_ = false;
  QString notice_;
  int saved_ = 0;
  std::optional<TimePoint> startedAt_;
  Timer ticker_;
  int elapsed_ = 0;
  LifeToken life_;
};

}  // namespace qiro::voice
