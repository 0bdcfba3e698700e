#include "core/utils/event_loop_turns.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <optional>
#include <utility>

namespace qiro {
namespace {

using TurnClock = std::chrono::steady_clock;

// When a slice last took a turn, until the zero-delay timer started with it
// fires. That timer was started before any slice that finds the turn taken
// asks again, so it fires first in the next turn and frees it for them.
thread_local std::optional<TurnClock::time_point> turnTakenAt;

// A turn still counts as taken only this long: were the freeing timer lost
// (its event loop ended), the slices would otherwise wait for ever.
constexpr auto kTakenAtMost = std::chrono::seconds(1);

bool turnTaken() { return turnTakenAt && TurnClock::now() - *turnTakenAt < kTakenAtMost; }

void takeTurn() {
  const auto at = TurnClock::now();
  turnTakenAt = at;
  // Owned by the application where it can be: a timer whose event loop ends
  // before it fires is then deleted with the application instead of lost.
  QObject* application = QCoreApplication::instance();
  auto* freeing =
      new QTimer(application != nullptr && application->thread() == QThread::currentThread() ? application : nullptr);
  freeing->setSingleShot(true);
  QObject::connect(freeing, &QTimer::timeout, freeing, [freeing, at] {
    if (turnTakenAt == at) turnTakenAt.reset();
    freeing->deleteLater();
  });
  freeing->start(0);
}

// A timer object rather than QTimer::singleShot(0, ...), which posts an event
// instead: posted events may run in the very pass that let the taker run.
void afterTurn(QObject* context, std::function<void()> then) {
  auto* timer = new QTimer(context);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, then = std::move(then)] {
    timer->deleteLater();
    then();
  });
  timer->start(0);
}

}  // namespace

Task<> ownTurn() {
  do {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  } while (turnTaken());
  takeTurn();
}

void inOwnTurn(QObject* context, std::function<void()> slice) {
  afterTurn(context, [context, slice = std::move(slice)]() mutable {
    if (turnTaken()) {
      inOwnTurn(context, std::move(slice));
      return;
    }
    takeTurn();
    slice();
  });
}

}  // namespace qiro
