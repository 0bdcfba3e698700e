/*
 * Runs the voice intake from the tap to the filled-in forms. tap() leads to start() or stop();
 * stop() hands the finished file to interpret(), which has it read, stores the draft and lets
 * runQueue() open the add-product form for one line after another. These steps are coroutines that
 * can outlast the object, so after a wait they check `alive` before touching members. The outside
 * world is reached through the functions in services_, some of which may be empty, and changed()
 * tells the screen to read the state again.
 */
#include "features/voice_intake/presentation/screens/voice_intake_state.h"

#include <QUuid>
#include <QVariant>

#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/models/store_model.h"
#include "core/network/api_client.h"
#include "core/router/app_router.h"
#include "core/storage/database/app_database.h"
#include "core/utils/data_folder.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/voice_intake/data/voice_intake_api.h"
#include "features/voice_intake/data/voice_intake_repository.h"
#include "features/voice_intake/data/voice_recorder.h"
#include "features/voice_intake/domain/spoken_category.h"
#include "features/voice_intake/domain/voice_prefill.h"
#include "features/voice_intake/presentation/screens/voice_intake_texts.h"

namespace qiro::voice {

namespace voice_intake_state_detail {

// Each call makes its own API object over the application's client, which
// lives as long as the process.
Task<Result<VoiceDraft>> interpretWith(ApiClient* api, std::filesystem::path audio, Json catalogue,
                                       std::string mimeType, int seconds, std::string storeId) {
  // Lives in this coroutine until the answer is there, which is why the call is awaited here and
  // its task not simply returned. The parameters are taken by value for the same reason.
  VoiceIntakeApi voiceApi(*api);
  co_return co_await voiceApi.interpret(std::move(audio), std::move(catalogue), std::move(mimeType), seconds,
                                        std::move(storeId));
}

Task<std::vector<CategoryTemplate>> templatesOf(CategoryTemplateRepository* repository, std::string storeId) {
  // A missing list becomes an empty one, so the caller has one case to handle.
  const CategoryTemplateList list = co_await repository->all(std::move(storeId));
  co_return list ? *list : std::vector<CategoryTemplate>{};
}

// The shared pointer keeps the repository until the draft is written, even if the services that
// held it are gone.
Task<> saveWith(std::shared_ptr<VoiceIntakeRepository> repository, VoiceDraft draft) {
  co_await repository->saveDraft(std::move(draft));
}

// A recorder's stop, holding the recorder until it answers: the screen may
// close (and let go of it) meanwhile.
Task<Result<std::optional<std::filesystem::path>>> stopHolding(std::shared_ptr<VoiceRecorder> recorder) {
  co_return co_await recorder->stop();
}

// Holds the recorder as stopHolding() does, because its start() goes back to its own members after
// each wait.
Task<Result<>> startHolding(std::shared_ptr<VoiceRecorder> recorder, std::filesystem::path path) {
  co_return co_await recorder->start(std::move(path));
}

Task<bool> permissionHolding(std::shared_ptr<VoiceRecorder> recorder) { co_return co_await recorder->hasPermission(); }

std::string newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

}  // namespace voice_intake_state_detail

// A service that is not registered leaves its pointer null or its function empty; the code that
// uses it tests for that.
VoiceIntakeServices VoiceIntakeServices::fromRegistry() {
  namespace d = voice_intake_state_detail;
  VoiceIntakeServices services;
  services.stores = locate<StoreBloc>();
  services.locale = locate<LocaleCubit>();
  // Searches anew at each call and gives null when no tool is installed, so start() can find one
  // installed later.
  services.findRecorder = []() -> std::shared_ptr<VoiceRecorder> { return buildVoiceRecorder(); };
  if (CategoryTemplateRepository* templates = locate<CategoryTemplateRepository>()) {
    services.loadTemplates = [templates](std::string storeId) { return d::templatesOf(templates, std::move(storeId)); };
  }
  if (ApiClient* api = locate<ApiClient>()) {
    services.interpret = [api](std::filesystem::path audio, Json catalogue, std::string mimeType, int seconds,
                               std::string storeId) {
      return d::interpretWith(api, std::move(audio), std::move(catalogue), std::move(mimeType), seconds,
                              std::move(storeId));
    };
  }
  if (AppDatabase* db = locate<AppDatabase>()) {
    auto repository = std::make_shared<VoiceIntakeRepository>(*db);
    services.saveDraft = [repository](VoiceDraft draft) { return d::saveWith(repository, std::move(draft)); };
  }
  // The application's private folder, where the database file lives.
  services.recordingsFolder = applicationDataFolder();
  return services;
}

VoiceIntakeState::VoiceIntakeState(QObject* parent) : VoiceIntakeState(VoiceIntakeServices::fromRegistry(), parent) {}

VoiceIntakeState::VoiceIntakeState(VoiceIntakeServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // The texts are looked up on demand, so a signal is enough to show them in the new language.
  if (services_.locale) connect(services_.locale, &LocaleCubit::localeChanged, this, &VoiceIntakeState::changed);
  if (services_.findRecorder) recorder_ = services_.findRecorder();
  detach(loadTemplates());
}

VoiceIntakeState::~VoiceIntakeState() {
  // The ticker's callback uses this object, so it must not fire once destruction has begun.
  ticker_.cancel();
  // A running recording ends here and is not sent; its file stays.
  if (recorder_) recorder_->dispose();
}

QString VoiceIntakeState::text(std::string_view key) const {
  return l10n::featureText(kVoiceIntakeTexts, key,
                           services_.locale ? services_.locale->language() : Language::english);
}

// An empty id stands for no store; start() refuses to record with it and loadTemplates() loads
// nothing.
std::string VoiceIntakeState::currentStoreId() const {
  if (!services_.stores) return {};
  const auto& current = services_.stores->state().currentStore;
  return current ? current->id() : std::string();
}

QString VoiceIntakeState::savedText() const { return QString::number(saved_) + text("voiceSavedSuffix"); }

QString VoiceIntakeState::installNotice() const {
  return text("voiceInstallBefore") + QString::fromUtf8(kCaptureToolPackages.data(), kCaptureToolPackages.size()) +
         text("voiceInstallAfter");
}

QString VoiceIntakeState::transcript() const {
  return draft_ ? QString::fromStdString(draft_->transcript) : QString();
}

QStringList VoiceIntakeState::unparsedLines() const {
  QStringList lines;
  if (!draft_) return lines;
  for (const std::string& span : draft_->unparsedSpans) {
    lines << text("voiceNotUnderstood") + QStringLiteral(": ") + QString::fromStdString(span);
  }
  return lines;
}

QString VoiceIntakeState::buttonState() const {
  if (recording_) return QStringLiteral("recording");
  if (!recorder_) return QStringLiteral("unavailable");
  return QStringLiteral("idle");
}

QString VoiceIntakeState::buttonText() const {
  if (recording_) {
    return text("voiceStop") + QStringLiteral("  ") + QString::number(elapsed_) + QStringLiteral("s / ") +
           QString::number(kMaxSeconds) + QStringLiteral("s");
  }
  return text(recorder_ ? "voiceSpeak" : "voiceUnavailable");
}

// A failure is only logged and templates_ stays as it was. Recording still works then, with a
// catalogue that may be empty.
Task<> VoiceIntakeState::loadTemplates() {
  const auto alive = life_.watch();
  const std::string storeId = currentStoreId();
  if (storeId.empty() || !services_.loadTemplates) co_return;
  try {
    std::vector<CategoryTemplate> loaded = co_await services_.loadTemplates(storeId);
    if (!alive) co_return;
    templates_ = std::move(loaded);
  } catch (const std::exception& e) {
    logLine("Voice", std::string("categories unavailable: ") + e.what());
  }
}

void VoiceIntakeState::tap() {
  // recording_ stays true until the recorder has answered, so a tap while it is ending goes to
  // stop() again; that second stop gets no file, and nothing is sent twice.
  if (recording_) {
    detach(stop());
  } else {
    detach(start());
  }
}

Task<> VoiceIntakeState::start() {
  namespace d = voice_intake_state_detail;
  const auto alive = life_.watch();
  // A capture tool may have been installed since this object was made.
  if (!recorder_ && services_.findRecorder) {
    std::shared_ptr<VoiceRecorder> found = services_.findRecorder();
    if (found) {
      recorder_ = std::move(found);
      emit changed();
    }
  }
  if (!recorder_) co_return;  // the install notice stays
  // Recording for no store would send the file to a path without a store.
  if (currentStoreId().empty()) {
    notice_ = text("voiceChooseStore");
    emit changed();
    co_return;
  }
  // This copy keeps the recorder for the calls below even if the screen closes and drops its own.
  const std::shared_ptr<VoiceRecorder> recorder = recorder_;
  const bool allowed = co_await d::permissionHolding(recorder);
  if (!alive) co_return;
  if (!allowed) {
    notice_ = text("voicePermission");
    emit changed();
    co_return;
  }
  // A fresh id for each recording keeps it from overwriting an earlier file.
  const std::filesystem::path path = services_.recordingsFolder / ("voice_" + d::newUuid() + "." +
                                                                   std::string(recorder->fileExtension()));
  const Result<> started = co_await d::startHolding(recorder, path);
  if (!alive) co_return;
  if (!started) {
    // The tool could not reach a microphone: nothing was recorded, and
    // whatever it left in the file is not kept.
    std::error_code ignored;
    // With the error code argument a failed removal does not throw, and the notice below is still
    // shown.
    std::filesystem::remove(path, ignored);
    recording_ = false;
    notice_ = text("voiceNoMicrophone");
    emit changed();
    co_return;
  }
  design::haptics().perform(design::HapticKind::medium);
  // Set only after the recorder has really started, so the button does not show a recording that
  // failed.
  recording_ = true;
  notice_.clear();
  draft_.reset();
  // The length that is sent comes from this time; elapsed_ only counts ticks for the button and
  // the limit.
  startedAt_ = clock().now();
  elapsed_ = 0;
  ticker_ = clock().periodic(std::chrono::seconds(1), [this] { tick(); });
  emit changed();
}

void VoiceIntakeState::tick() {
  ++elapsed_;
  emit changed();
  // The limit ends the recording just as a tap would, so what was said up to then is still
  // interpreted.
  if (elapsed_ >= kMaxSeconds) detach(stop());
}

Task<> VoiceIntakeState::stop() {
  namespace d = voice_intake_state_detail;
  const auto alive = life_.watch();
  ticker_.cancel();
  if (!recording_) co_return;
  // Taken before the wait, so the time the tool needs to end is not counted. Fractions are cut:
  // 0.9 seconds gives 0.
  const int seconds =
      startedAt_ ? static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(clock().now() - *startedAt_).count())
                 : 0;
  const std::shared_ptr<VoiceRecorder> recorder = recorder_;
  const std::string mimeType = recorder ? std::string(recorder->mimeType()) : std::string();
  std::optional<std::filesystem::path> path;
  QString notice;
  if (recorder) {
    try {
      const auto stopped = co_await d::stopHolding(recorder);
      // Success without a path means that nothing was recording; it leaves `path` empty and shows
      // no notice.
      if (stopped) {
        path = *stopped;
      } else {
        logLine("Voice", "stop failed: " + stopped.error().message);
        notice = text("voiceFailed");
      }
    } catch (const std::exception& e) {
      logLine("Voice", std::string("stop failed: ") + e.what());
      // The exception ends here so that recording_ is still cleared below and the button does not
      // stay on "recording".
      notice = text("voiceFailed");
    }
  }
  if (!alive) co_return;
  recording_ = false;
  notice_ = notice;
  emit changed();
  // A recording of less than one whole second is not sent.
  if (path && seconds > 0) co_await interpret(std::move(*path), mimeType, seconds);
}

Task<> VoiceIntakeState::interpret(std::filesystem::path audio, std::string mimeType, int seconds) {
  const auto alive = life_.watch();
  // Copies, so the draft is still stored when the screen closes meanwhile.
  const auto interpretCall = services_.interpret;
  // Taken before the first wait, since services_ goes away with this object.
  const auto save = services_.saveDraft;
  busy_ = true;
  emit changed();
  bool failed = false;
  try {
    // Missing services take the same way out as a failed call: a log line and the failure notice.
    if (!interpretCall || !save) throw std::runtime_error("no interpreter");
    const Json catalogue = voiceCategoryCatalogue(templates_);
    Result<VoiceDraft> draft = co_await interpretCall(std::move(audio), catalogue, std::move(mimeType), seconds,
                                                      currentStoreId());
    // Turned into an exception so that refused and broken calls both end in the catch below.
    if (!draft) throw std::runtime_error(draft.error().message);
    // Comes before the `alive` check on purpose of order: the draft is stored even when the screen
    // has closed. If storing fails, no form is opened.
    co_await save(*draft);
    if (!alive) co_return;
    draft_ = std::move(*draft);
    // Cleared before the forms open, so the screen does not count as busy while the owner goes
    // through them.
    busy_ = false;
    emit changed();
    // Without lines the draft stays, and its transcript and the parts not understood remain
    // readable.
    if (!draft_->lines.empty()) co_await runQueue();
  } catch (const std::exception& e) {
    logLine("Voice", std::string("interpretation failed: ") + e.what());
    // Only a local is set here, because the object may be gone; members are touched after the
    // check below.
    failed = true;
  }
  if (!failed || !alive) co_return;
  busy_ = false;
  notice_ = text("voiceFailed");
  emit changed();
}

Task<> VoiceIntakeState::runQueue() {
  const auto alive = life_.watch();
  if (!draft_) co_return;
  // A copy, because a new recording resets draft_ while a form may still be open.
  const std::vector<VoiceLine> lines = draft_->lines;
  const int total = static_cast<int>(lines.size());
  for (int i = 0; i < total; ++i) {
    if (!alive) co_return;
    // The place is 1-based: the third of five lines gets index 3 and total 5.
    const VoicePrefill prefill{lines[static_cast<std::size_t>(i)], i + 1, total};
    // Waits until the form closes, so one form is open at a time and the lines keep their order.
    const QVariant answer = co_await navigator().push("/add-product", QVariant::fromValue(prefill));
    if (!alive) co_return;
    // The type is checked first because QVariant would also turn a number or a text into true.
    // With any other answer the line is passed over and not counted.
    if (answer.typeId() == QMetaType::Bool && answer.toBool()) {
      ++saved_;
      emit changed();
    }
  }
  if (!alive) co_return;
  // Once the last form has closed, the transcript and the parts not understood disappear with the
  // draft; the count in saved_ stays.
  draft_.reset();
  emit changed();
}

}  // namespace qiro::voice
