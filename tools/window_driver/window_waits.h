#pragma once
// Waits on the window's thread that keep its event loop turning.
#include <chrono>
#include <functional>

class QQuickItem;

namespace qiro::window {

using namespace std::chrono_literals;

// Turns the event loop, napping `nap` between turns, until `done` answers
// true (true) or `timeout` has passed (what `done` answers then).
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds nap = 5ms);
// Turns the event loop for `duration`.
void settle(std::chrono::milliseconds duration, std::chrono::milliseconds nap = 5ms);
// Waits, at most 3 s, until the item stops moving (transitions, entrances):
// its scene rectangle the same twice in a row. False when it went away.
bool waitUntilStill(QQuickItem* item);

}  // namespace qiro::window
