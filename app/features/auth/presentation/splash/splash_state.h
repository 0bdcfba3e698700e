#pragma once
// The splash screen's decision: on start it asks AppStartCubit to check the
// session and, on its answer, replaces the location with the first real
// screen: /salesperson for a signed-in salesperson (role read from the
// stored `user_data`), /dashboard for any other signed-in user (also when
// the stored user is missing or unreadable), /welcome when nobody is signed
// in.
//
// Times, on qiro::clock():
//   - the screen stays at least 1.5 s from its start: an answer at 200 ms
//     navigates at 1.5 s, one at 3 s navigates at once;
//   - when the check has not answered after 9 s, the fallback decides from
//     stored data alone (AppStartCubit::emergencyComplete);
//   - only the first target is ever used: a late check that answers after
//     the fallback navigates nowhere.
// Destroying the state (the screen went away) cancels its timers and ends
// any navigation still waiting.
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>

#include "core/network/completion.h"
#include "core/utils/clock.h"
#include "core/utils/task.h"

namespace qiro {
class SecureStorageService;
}

namespace qiro::auth {

class AppStartCubit;

class SplashState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // True once the screen has navigated away.
  Q_PROPERTY(bool navigated READ navigated NOTIFY navigatedChanged)
  // The launcher image of the bundle (data/assets/launcher/icon.png beside
  // the executable); empty when the bundle has none, and the tile then
  // shows the product name.
  Q_PROPERTY(QUrl logoSource READ logoSource CONSTANT)
  // True once the window showing the attached view has drawn its first
  // frame (at once when no view is attached): what that frame does not
  // show can wait for it.
  Q_PROPERTY(bool firstFrameDrawn READ firstFrameDrawn NOTIFY firstFrameDrawnChanged)

 public:
  static constexpr Millis kMinimumShown{1'500};
  static constexpr Millis kFallbackAfter{9'000};

  // The locator's AppStartCubit and secure store.
  explicit SplashState(QObject* parent = nullptr);
  // For tests: these must outlive the state.
  SplashState(AppStartCubit* appStart, SecureStorageService* storage, QObject* parent = nullptr);
  ~SplashState() override;

  // Once, when the screen appears: starts the check and the fallback timer.
  // Later calls do nothing. With a view attached whose first frame is still
  // to come, the check starts once that frame is drawn (it reads the secure
  // store, which that frame does not need); the time on screen and the
  // fallback count from the call.
  Q_INVOKABLE void start();
  // The screen's root item, whose window's first frame firstFrameDrawn
  // waits for; anything else than an item sets it at once.
  Q_INVOKABLE void attach(QObject* view);

  bool navigated() const { return navigated_; }
  bool firstFrameDrawn() const { return firstFrameDrawn_; }
  static QUrl logoSource();

 signals:
  void navigatedChanged();
  void firstFrameDrawnChanged();

 private:
  void onAppStartState();
  void checkSession();
  Task<> navigateFor(bool signedIn);
  Task<> navigateWithMinimumDelay(std::string target);

  AppStartCubit* appStart_ = nullptr;
  SecureStorageService* storage_ = nullptr;
  bool started_ = false;
  bool navigated_ = false;
  bool firstFrameDrawn_ = false;
  // A view is attached and the check waits for its first frame.
  bool waitsForFirstFrame_ = false;
  bool checkPending_ = false;
  TimePoint shownAt_{};
  Timer fallback_;
  // The wait for the minimum time on screen: the timer sets `delayElapsed_`
  // (true); when the state goes first, the timer goes with it and the wait
  // ends there (false).
  bool delaying_ = false;
  OwnedCompletion<bool> delayElapsed_;
  Timer delay_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::auth
