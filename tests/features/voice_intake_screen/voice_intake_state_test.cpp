// The voice intake screen's state: recording with the one-second ticker,
// what is sent and what is not, the draft and its lines walked through
// add-product, the failures, a screen closed while the backend answers,
// no store, no recorder, and the real capture-tool recorder over a stub.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/network/completion.h"
#include "core/router/recording_navigator.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/utils/clock.h"
#include "features/voice_intake/data/voice_recorder.h"
#include "features/voice_intake/domain/voice_prefill.h"
#include "features/voice_intake/presentation/screens/voice_intake_state.h"
#include "support/test_support.h"

namespace qiro::test {
namespace {

using voice::VoiceIntakeServices;
using voice::VoiceIntakeState;

// Answers without a process or a wait, so a test can set the outcome beforehand and then count
// what the screen asked for.
class FakeRecorder final : public VoiceRecorder {
 public:
  Task<bool> hasPermission() override { co_return permission; }
  Task<Result<>> start(std::filesystem::path path) override {
    // Noted before the result is given, so a start that fails still counts as one attempt. The
    // failure table relies on this when it expects one started path for a recorder that refuses to
    // start.
    started.push_back(path);
    co_return startResult;
  }
  Task<Result<std::optional<std::filesystem::path>>> stop() override {
    ++stops;
    // Gives back the latest started path, whether or not that start succeeded or was stopped
    // before. Only a fake that was never started returns no path, so tests count calls through
    // stops.
    if (started.empty()) co_return std::optional<std::filesystem::path>{};
    co_return std::optional(started.back());
  }
  void dispose() override { ++disposed; }
  std::string_view mimeType() const override { return "audio/wav"; }
  std::string_view fileExtension() const override { return "wav"; }

  bool permission = true;
  Result<> startResult{};
  std::vector<std::filesystem::path> started;
  int stops = 0;
  int disposed = 0;
};

struct InterpretCall {
  std::filesystem::path audio;
  Json catalogue;
  std::string mimeType;
  int seconds = 0;
  std::string storeId;
};

VoiceLine lineNamed(std::string name) {
  VoiceLine line;
  // The id is built first, because the name is moved away on the next line.
  line.id = "line-" + name;
  line.productName = std::move(name);
  return line;
}

VoiceDraft draftOf(std::vector<VoiceLine> lines) {
  VoiceDraft draft;
  draft.id = "d1";
  draft.storeId = "s1";
  draft.transcript = "douze cartons de Malta";
  draft.lines = std::move(lines);
  draft.unparsedSpans = {"euh le truc", "3"};
  return draft;
}

// Surrounds the screen's state with fakes: a clock moved by hand, a navigator and haptics that
// record, and a backend that answers when the test says so. A typical test loads a store, makes
// the state, records for some fake time, sets interpretAnswer and drains the events before
// checking. Without the drain, work that was queued would not have run yet.
class VoiceIntakeStateTest : public ::testing::Test {
 protected:
  // A test that ends while the backend is still "thinking" answers it, so
  // the interpretation it started ends too (on a screen that is gone).
  ~VoiceIntakeStateTest() override {
    // The destructor's body runs while the members are still alive, so an interpretation resumed
    // here can still reach them through the lambdas that captured this.
    interpretAnswer.set(Result<VoiceDraft>(fail(ErrorKind::Unavailable, "the test ended")));
  }

  void loadStore() {
    StoreModel::Fields f;
    f.id = "s1";
    f.name = "Epicerie Bastos";
    f.role = "owner";
    // The bloc has no backend here, both of its first arguments being null, so the store is handed
    // to its handler directly.
    run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
    drainEvents();
  }

  // The lambdas read the fixture's members when they are called, not when the state is made. A
  // test can therefore change recorderOnThisComputer, saveFails or interpretAnswer after make()
  // and the existing screen sees it. In return, a state must not call them once the fixture is
  // gone.
  VoiceIntakeServices services() {
    VoiceIntakeServices s;
    s.stores = &stores;
    s.findRecorder = [this]() -> std::shared_ptr<VoiceRecorder> {
      ++recorderLookups;
      return recorderOnThisComputer;
    };
    s.loadTemplates = [](std::string) -> Task<std::vector<CategoryTemplate>> { co_return std::vector<CategoryTemplate>{}; };
    s.interpret = [this](std::filesystem::path audio, Json catalogue, std::string mimeType, int seconds,
                         std::string storeId) -> Task<Result<VoiceDraft>> {
      // The call is noted before the wait, so a test can check what was sent while the screen is
      // still busy.
      interpretCalls.push_back({std::move(audio), std::move(catalogue), std::move(mimeType), seconds, std::move(storeId)});
      co_return co_await interpretAnswer;
    };
    s.saveDraft = [this](VoiceDraft draft) -> Task<> {
      // Throws before the draft is noted, so savedDrafts holds just those whose storing succeeded.
      if (saveFails) throw std::runtime_error("disk full");
      savedDrafts.push_back(std::move(draft));
      co_return;
    };
    s.recordingsFolder = documents.path().toStdString();
    return s;
  }

  std::unique_ptr<VoiceIntakeState> make() { return std::make_unique<VoiceIntakeState>(services(), nullptr); }

  // Records for `length`, then taps stop.
  void record(VoiceIntakeState& state, Millis length) {
    run(state.start());
    // A failed assertion here leaves this helper but not the test that called it, so the lines
    // after record() would still run.
    ASSERT_TRUE(state.recording());
    // The clock has to move before the tap, because the length sent is counted by the ticker and
    // not taken from the file. With 3'000 ms the ticker reaches 3, with 600 ms it stays at 0.
    fakeClock.advance(length);
    state.tap();  // stop; what follows may wait for the backend's answer
    drainEvents();
  }

  // The add-product pushes made so far, as "name index/total".
  std::vector<std::string> pushes() const {
    // Pushes are read from the navigator's whole history, so the list grows over a test and
    // earlier entries stay in it. Other kinds of navigation are skipped. The index counts from 1,
    // as in "Malta 1/3".
    std::vector<std::string> out;
    for (const auto& call : navigator.calls()) {
      if (call.kind != qiro::testing::RecordingNavigator::Kind::push) continue;
      EXPECT_EQ(call.location, "/add-product");
      const auto prefill = call.value.value<VoicePrefill>();
      out.push_back(prefill.line.productName + " " + std::to_string(prefill.index) + "/" +
                    std::to_string(prefill.total));
    }
    return out;
  }

  // The order of these members matters: each scoped override is declared after the object it
  // installs, and so is destroyed before it. The box store likewise comes after the folder it
  // lives in, and the bloc after the box store it opens its settings from.
  FakeClock fakeClock;
  ScopedClock scopedClock{fakeClock};
  QTemporaryDir boxDir;
  BoxStore boxes{boxDir.path().toStdString()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  design::RecordingHaptics recordedHaptics;
  design::ScopedHaptics scopedHaptics{recordedHaptics};
  qiro::testing::RecordingNavigator navigator{"/voice-intake"};
  ScopedService<Navigator> scopedNavigator{navigator};
  QTemporaryDir documents;
  std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
  // Starts as the same object as recorder. A test that replaces recorder has to set this too, or
  // the screen keeps finding the old one.
  std::shared_ptr<VoiceRecorder> recorderOnThisComputer = recorder;
  int recorderLookups = 0;
  Completion<Result<VoiceDraft>> interpretAnswer;
  std::vector<InterpretCall> interpretCalls;
  std::vector<VoiceDraft> savedDrafts;
  bool saveFails = false;
};

TEST_F(VoiceIntakeStateTest, ARecordingCountsItsSecondsAndIsSentAsWholeSecondsOfWav) {
  loadStore();
  auto state = make();
  EXPECT_EQ(state->buttonText(), "Click to speak");
  EXPECT_EQ(state->buttonState(), "idle");
  EXPECT_TRUE(state->showHint());

  run(state->start());
  ASSERT_EQ(recorder->started.size(), 1);
  const std::filesystem::path file = recorder->started[0];
  EXPECT_EQ(file.parent_path(), std::filesystem::path(documents.path().toStdString()));
  EXPECT_TRUE(file.filename().string().starts_with("voice_"));
  EXPECT_EQ(file.extension(), ".wav");
  EXPECT_EQ(state->buttonState(), "recording");
  EXPECT_EQ(state->buttonText(), "Click to stop  0s / 90s");
  EXPECT_EQ(recordedHaptics.events.back(), design::HapticKind::medium);

  // Two whole seconds have passed at 2.7 s, and the remaining 0.7 s is dropped rather than rounded
  // up to 3.
  fakeClock.advance(Millis(2'700));
  EXPECT_EQ(state->elapsed(), 2);
  EXPECT_EQ(state->buttonText(), "Click to stop  2s / 90s");
  state->tap();  // stop
  drainEvents();

  EXPECT_FALSE(state->recording());
  EXPECT_TRUE(state->busy());
  ASSERT_EQ(interpretCalls.size(), 1);
  EXPECT_EQ(interpretCalls[0].audio, file);
  EXPECT_EQ(interpretCalls[0].mimeType, "audio/wav");
  EXPECT_EQ(interpretCalls[0].seconds, 2);
  EXPECT_EQ(interpretCalls[0].storeId, "s1");
  EXPECT_EQ(interpretCalls[0].catalogue, Json::array());
  // Moves the clock on after the stop: a ticker still running would now show 7.
  fakeClock.advance(Millis(5'000));
  EXPECT_EQ(state->elapsed(), 2) << "the ticker stopped with the recording";
}

TEST_F(VoiceIntakeStateTest, ARecordingUnderOneWholeSecondSendsNothingAndSaysNothing) {
  loadStore();
  auto state = make();
  record(*state, Millis(600));
  EXPECT_FALSE(state->recording());
  EXPECT_FALSE(state->busy());
  // The recorder is stopped even though the result is thrown away, so a too short recording does
  // not leave the microphone open.
  EXPECT_EQ(recorder->stops, 1);
  EXPECT_TRUE(interpretCalls.empty());
  EXPECT_EQ(state->notice(), "");
  EXPECT_TRUE(state->showHint());
}

TEST_F(VoiceIntakeStateTest, ARecordingStopsByItselfAtNinetySeconds) {
  loadStore();
  auto state = make();
  QStringList labels;
  // Collects the label at every change, because the 90 s label is gone again by the time the clock
  // has finished moving.
  QObject::connect(state.get(), &VoiceIntakeState::changed, [&] { labels << state->buttonText(); });
  run(state->start());

  // Runs 5 s past the limit in one move, so a missing limit would show up as a 91 s label or as
  // more than 90 seconds sent.
  fakeClock.advance(std::chrono::seconds(95));
  drainEvents();

  EXPECT_FALSE(state->recording());
  EXPECT_TRUE(labels.contains("Click to stop  90s / 90s"));
  EXPECT_FALSE(labels.contains("Click to stop  91s / 90s"));
  EXPECT_EQ(recorder->stops, 1);
  ASSERT_EQ(interpretCalls.size(), 1);
  EXPECT_EQ(interpretCalls[0].seconds, 90);
}

TEST_F(VoiceIntakeStateTest, RecorderRefusalsAndFailuresLeaveTheScreenIdleWithTheirNotice) {
  struct Case {
    const char* what;
    bool permission;
    bool startFails;
    bool interpretFails;
    bool saveFails;
    const char* notice;
  };
  const std::vector<Case> cases = {
      {"microphone refused", false, false, false, false, "Qiro needs permission to use the microphone."},
      // Nothing was recorded, so nothing is said to be kept.
      {"the recorder does not start", true, true, false, false, "No microphone could be opened."},
      {"the backend cannot read it", true, false, true, false, "Could not understand that. Your recording is kept."},
      {"the draft cannot be stored", true, false, false, true, "Could not understand that. Your recording is kept."},
  };
  loadStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder = std::make_shared<FakeRecorder>();
    recorderOnThisComputer = recorder;
    recorder->permission = c.permission;
    if (c.startFails) recorder->startResult = fail(ErrorKind::Unavailable, "arecord stopped at once");
    // A fresh completion for each case; otherwise the answer set in the case before would still be
    // there and the new interpretation would not wait.
    interpretAnswer = {};
    interpretCalls.clear();
    saveFails = c.saveFails;
    auto state = make();

    run(state->start());
    // The first two cases never get this far. The last two record for 1.5 s, which counts as one
    // whole second and is thus long enough to be sent.
    if (state->recording()) {
      fakeClock.advance(Millis(1'500));
      state->tap();
      drainEvents();
      interpretAnswer.set(c.interpretFails ? Result<VoiceDraft>(fail(ErrorKind::Permanent, "VOICE_INTAKE_FAILED"))
                                           : Result<VoiceDraft>(draftOf({lineNamed("Malta")})));
      drainEvents();
    }

    EXPECT_EQ(state->notice(), c.notice);
    EXPECT_FALSE(state->recording());
    EXPECT_FALSE(state->busy());
    EXPECT_FALSE(state->hasDraft());
    EXPECT_EQ(state->buttonText(), "Click to speak");
    // The navigator is shared by all the cases, so this also shows that none of the earlier ones
    // opened a form.
    EXPECT_TRUE(navigator.calls().empty());
    EXPECT_EQ(recorder->started.size(), c.permission ? 1u : 0u);
  }
}

TEST_F(VoiceIntakeStateTest, ADraftWithoutLinesShowsWhatWasHeardAndOpensNoForm) {
  loadStore();
  auto state = make();
  record(*state, Millis(3'000));
  interpretAnswer.set(draftOf({}));
  drainEvents();

  EXPECT_FALSE(state->busy());
  EXPECT_TRUE(state->hasDraft());
  EXPECT_TRUE(state->draftEmpty());
  EXPECT_FALSE(state->showHint());
  EXPECT_EQ(state->transcript(), "douze cartons de Malta");
  EXPECT_EQ(state->unparsedLines(), (QStringList{"Not understood: euh le truc", "Not understood: 3"}));
  // An empty draft is still stored; having no lines only keeps the forms from opening.
  ASSERT_EQ(savedDrafts.size(), 1);
  EXPECT_TRUE(navigator.calls().empty());
}

TEST_F(VoiceIntakeStateTest, EveryLineOpensAddProductInTurnAndTheSavedOnesAreCounted) {
  loadStore();
  auto state = make();
  record(*state, Millis(4'000));
  interpretAnswer.set(draftOf({lineNamed("Malta"), lineNamed("Sucre"), lineNamed("Riz")}));
  drainEvents();
  ASSERT_EQ(savedDrafts.size(), 1);

  // One push so far although the draft has three lines: the next form opens after the current one
  // is popped.
  EXPECT_EQ(pushes(), (std::vector<std::string>{"Malta 1/3"}));
  EXPECT_TRUE(state->hasDraft());
  // Popping with true tells the screen that the product was saved. The pop also resumes the walk,
  // which opens the form for the second line once the events are drained.
  navigator.popWith(QVariant(true));
  drainEvents();
  EXPECT_EQ(state->savedText(), "1 saved");
  EXPECT_EQ(pushes(), (std::vector<std::string>{"Malta 1/3", "Sucre 2/3"}));
  navigator.popWith();  // back without saving
  drainEvents();
  EXPECT_EQ(pushes(), (std::vector<std::string>{"Malta 1/3", "Sucre 2/3", "Riz 3/3"}));
  navigator.popWith(QVariant(true));
  drainEvents();

  // Malta and Riz were saved and Sucre was left without a value, so two of the three count. The
  // draft is gone after the last line even though one was skipped.
  EXPECT_EQ(state->savedCount(), 2);
  EXPECT_EQ(state->savedText(), "2 saved");
  EXPECT_FALSE(state->hasDraft());
  EXPECT_TRUE(state->showHint());
}

TEST_F(VoiceIntakeStateTest, LeavingWhileTheBackendAnswersStillStoresTheDraftButOpensNoForm) {
  loadStore();
  auto state = make();
  record(*state, Millis(2'000));
  ASSERT_EQ(interpretCalls.size(), 1);
  // Destroys the screen while its interpretation is still waiting for the answer. The rest of that
  // work must not touch the screen, yet still has to store the draft, since the recording was
  // already sent.
  state.reset();
  EXPECT_EQ(recorder->disposed, 1);

  interpretAnswer.set(draftOf({lineNamed("Malta")}));
  drainEvents();

  ASSERT_EQ(savedDrafts.size(), 1);
  EXPECT_EQ(savedDrafts[0].lines.size(), 1);
  EXPECT_TRUE(navigator.calls().empty());
}

TEST_F(VoiceIntakeStateTest, WithoutAStoreNothingIsRecordedOrSent) {
  // loadStore() is left out on purpose, so the bloc has no store to record for. The refusal comes
  // before the recorder is started.
  auto state = make();
  state->tap();
  drainEvents();
  EXPECT_EQ(state->notice(), "Choose a store before recording.");
  EXPECT_FALSE(state->recording());
  EXPECT_TRUE(recorder->started.empty());
  EXPECT_TRUE(interpretCalls.empty());
}

TEST_F(VoiceIntakeStateTest, WithoutARecorderEveryTapLooksForOneAgain) {
  loadStore();
  recorderOnThisComputer = nullptr;
  auto state = make();
  EXPECT_FALSE(state->recorderAvailable());
  EXPECT_EQ(state->buttonState(), "unavailable");
  EXPECT_EQ(state->buttonText(), "Recording unavailable");
  EXPECT_EQ(state->installNotice(),
            "Voice recording needs one of these programs installed on this computer: pipewire-bin, "
            "pulseaudio-utils, alsa-utils. Install one, then press the button again.");
  run(state->start());
  // One lookup took place before the start, and the start made another because none had been
  // found.
  EXPECT_EQ(recorderLookups, 2);
  EXPECT_FALSE(state->recording());

  // The same screen finds it on the next start, without being made again, as the lookup reads this
  // member anew.
  recorderOnThisComputer = recorder;  // installed meanwhile
  run(state->start());
  EXPECT_TRUE(state->recorderAvailable());
  EXPECT_TRUE(state->recording());
}

// The capture tool's stand-in, as the recorder's own tests use it: notes its
// arguments, writes a short WAV, exits 0 on SIGINT.
constexpr const char* kStubArecord = R"(#!/bin/sh
printf '%s\n' "$@" > "$(dirname "$0")/arguments"
for last; do :; done
printf 'RIFF\000\000\000\000WAVEfmt \020\000\000\000\001\000\001\000\200\076\000\000\000\175\000\000\002\000\020\000data\000\000\000\000\001\002\003\004' > "$last"
trap 'exit 0' INT
while :; do sleep 0.05; done
)";

TEST_F(VoiceIntakeStateTest, TheCaptureToolRecordsThroughTheScreenAndAnEmptySearchPathHasNone) {
  loadStore();
  QTemporaryDir tools;
  const std::string toolDir = tools.path().toStdString();
  // An existing folder without any tool in it, which the fixture also uses for the recordings.
  const std::string noTools = documents.path().toStdString();
  auto s = services();
  s.findRecorder = [&]() -> std::shared_ptr<VoiceRecorder> { return buildVoiceRecorder({noTools}); };
  {
    VoiceIntakeState state(s, nullptr);
    EXPECT_EQ(state.buttonText(), "Recording unavailable");
  }
  const QString stub = tools.filePath("arecord");
  std::ofstream(stub.toStdString()) << kStubArecord;
  QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  s.findRecorder = [&]() -> std::shared_ptr<VoiceRecorder> { return buildVoiceRecorder({toolDir}); };
  VoiceIntakeState state(s, nullptr);

  run(state.start());
  ASSERT_TRUE(state.recording());
  // The tool has written its arguments once it runs.
  ASSERT_TRUE(spinUntil([&] { return QFile::exists(tools.filePath("arguments")); }));
  // The length comes from the fake clock, however long the stub really ran: 2.4 s gives the 2
  // seconds checked below.
  fakeClock.advance(Millis(2'400));
  state.tap();
  // Stopping waits for a real process to end, which draining the events once cannot guarantee, so
  // the test keeps spinning until the state has changed.
  ASSERT_TRUE(spinUntil([&] { return !state.recording(); }));

  ASSERT_EQ(interpretCalls.size(), 1);
  EXPECT_EQ(interpretCalls[0].mimeType, "audio/wav");
  EXPECT_EQ(interpretCalls[0].seconds, 2);
  QFile arguments(tools.filePath("arguments"));
  ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
  EXPECT_EQ(arguments.readAll().toStdString(),
            "-q\n-f\nS16_LE\n-r\n16000\n-c\n1\n-t\nwav\n" + interpretCalls[0].audio.string() + "\n");
  QFile wav(QString::fromStdString(interpretCalls[0].audio.string()));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const QByteArray bytes = wav.readAll();
  EXPECT_TRUE(bytes.startsWith("RIFF"));
  // Compares just the lowest byte of the little-endian size, which is enough for the stub's 48
  // bytes: 48 - 8 is 40. The cast keeps a byte above 127 from turning negative where char is
  // signed.
  EXPECT_EQ(static_cast<unsigned char>(bytes[4]), bytes.size() - 8) << "the sizes left 0 are filled in";
}

}  // namespace
}  // namespace qiro::test
