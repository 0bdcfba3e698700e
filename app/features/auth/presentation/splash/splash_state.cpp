/*
 * The splash screen's control flow: start() asks for the session check, at once or after the first
 * frame, and the cubit's state change leads through onAppStartState() and navigateFor() to
 * navigateWithMinimumDelay(), where the navigation happens. The coroutines run detached and can
 * resume after the object is gone, so those that need members afterwards copy `alive_` before they
 * suspend and test the copy. `navigated_` and `delaying_` let one target through, whichever of the
 * check and the fallback brings it first.
 */
#include "features/auth/presentation/splash/splash_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>

#include <exception>

#include "core/di/service_locator.h"
#include "core/router/app_router.h"
#include "core/shell/first_frame.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/json.h"
#include "core/utils/log.h"
#include "features/auth/domain/auth_answers.h"
#include "features/auth/presentation/bloc/app_start_cubit.h"

namespace qiro::auth {

namespace {
constexpr const char* kSalespersonHome = "/salesperson";
constexpr const char* kOwnerHome = "/dashboard";
constexpr const char* kWelcome = "/welcome";
}  // namespace

SplashState::SplashState(QObject* parent)
    : SplashState(locate<AppStartCubit>(), locate<SecureStorageService>(), parent) {}

SplashState::SplashState(AppStartCubit* appStart, SecureStorageService* storage, QObject* parent)
    : QObject(parent), appStart_(appStart), storage_(storage) {
  if (appStart_) connect(appStart_, &AppStartCubit::stateChanged, this, &SplashState::onAppStartState);
}

// The flag itself outlives the object, because waiting coroutines hold their own shared pointer to
// it.
SplashState::~SplashState() { *alive_ = false; }

QUrl SplashState::logoSource() {
  const QFileInfo icon(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/assets/launcher/icon.png")));
  return icon.isFile() ? QUrl::fromLocalFile(icon.absoluteFilePath()) : QUrl();
}

void SplashState::attach(QObject* view) {
  auto* item = qobject_cast<QQuickItem*>(view);
  const auto drawn = [self = QPointer<SplashState>(this)] {
    if (!self || self->firstFrameDrawn_) return;
    self->firstFrameDrawn_ = true;
    self->waitsForFirstFrame_ = false;
    emit self->firstFrameDrawnChanged();
    // `self` is tested again because a slot of the signal above may have destroyed the state.
    if (self && self->checkPending_) {
      self->checkPending_ = false;
      self->checkSession();
    }
  };
  if (item) {
    // start() reads this flag once, so a view attached after start() no longer defers the check.
    waitsForFirstFrame_ = !firstFrameDrawn_;
    runAfterFirstFrame(item, drawn);
  } else {
    drawn();
  }
}

void SplashState::start() {
  if (started_) return;
  started_ = true;
  // Taken before the branch below, since navigateWithMinimumDelay() measures the time on screen
  // from it.
  shownAt_ = clock().now();
  if (!appStart_) {
    // Views without services: nobody can be signed in.
    detach(navigateWithMinimumDelay(kWelcome));
    return;
  }
  if (waitsForFirstFrame_) {
    checkPending_ = true;
  } else {
    checkSession();
  }
  // An answer that comes while checkSession() above is still running cancels a timer not yet set;
  // the isLoading() test then makes this one do nothing.
  fallback_ = clock().singleShot(kFallbackAfter, [this] {
    if (!appStart_ || !appStart_->isLoading()) return;
    detach([](AppStartCubit* cubit) -> Task<> {
      try {
        co_await cubit->emergencyComplete();
      } catch (const std::exception&) {
      }
    }(appStart_));
  });
}

void SplashState::checkSession() {
  // The lambda captures nothing and takes its values as parameters: these are copied into the
  // coroutine's frame, while captures would die with the lambda object at the end of this
  // statement.
  detach([](AppStartCubit* cubit, std::shared_ptr<bool> alive) -> Task<> {
    try {
      co_await cubit->checkSession();
    } catch (const std::exception& error) {
      if (*alive) logLine("bootstrap", std::string("session check failed: ") + error.what());
    }
  }(appStart_, alive_));
}

void SplashState::onAppStartState() {
  if (!started_ || appStart_->isLoading()) return;
  fallback_.cancel();
  detach(navigateFor(appStart_->isAuthenticated()));
}

Task<> SplashState::navigateFor(bool signedIn) {
  if (!signedIn) {
    co_await navigateWithMinimumDelay(kWelcome);
    co_return;
  }
  const auto alive = alive_;
  std::string role;
  try {
    // (Not a co_await inside a conditional expression: GCC 12 destroys its
    // temporary twice.)
    std::optional<std::string> userData;
    if (storage_) userData = co_await storage_->read(std::string(SecureStorageService::kUserData));
    if (userData) {
      const auto user = json::tryParse(*userData);
      // A role that is missing or not a string leaves `role` empty, which leads to the dashboard
      // like any role but the salesperson's.
      if (user && user->is_object() && user->contains("role") && (*user)["role"].is_string()) {
        role = (*user)["role"].get<std::string>();
      }
    }
  } catch (const std::exception&) {
    role.clear();  // an unreadable user goes to the dashboard
  }
  if (!*alive) co_return;
  co_await navigateWithMinimumDelay(role == kSalespersonRole ? kSalespersonHome : kOwnerHome);
}

// Waits out the rest of the minimum time, then navigates once. An answer 600 ms after the start
// sets a timer of 1500 - 600 = 900 ms.
Task<> SplashState::navigateWithMinimumDelay(std::string target) {
  if (navigated_) co_return;
  const auto alive = alive_;
  const auto shown = std::chrono::duration_cast<Millis>(clock().now() - shownAt_);
  if (shown < kMinimumShown) {
    // One wait at a time: a target asked for while it runs would come
    // second, and only the first is ever used.
    if (delaying_) co_return;
    delaying_ = true;
    // A local handle, so that resuming after the state's destruction reads no member.
    const Completion<bool> elapsed = delayElapsed_.completion();
    delay_ = clock().singleShot(kMinimumShown - shown, [elapsed] { elapsed.set(true); });
    if (!co_await elapsed) co_return;  // the state went while waiting
  }
  // `*alive` comes first: `navigated_` may be read only while the state exists.
  if (!*alive || navigated_) co_return;
  // Set before the signal and the navigation, so that an answer arriving during either is turned
  // away. After the signal only `target`, the coroutine's own copy, is used.
  navigated_ = true;
  emit navigatedChanged();
  try {
    navigator().go(target);
  } catch (const std::exception& error) {
    logLine("bootstrap", std::string("splash could not navigate: ") + error.what());
  }
}

}  // namespace qiro::auth
