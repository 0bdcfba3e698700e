#pragma once
// Long work on the UI thread runs in slices, and several sliced tasks may run
// side by side (a store pull writing its pages, the point of sale merging its
// catalogue, the watched reads that follow their commits). Each slice waits
// for a turn of the event loop that no other slice has had: input and
// painting then wait for one slice at most, never for several that happened
// to become due together and ran back to back.
#include <QObject>

#include <functional>

#include "core/utils/task.h"

namespace qiro {

// Resumes the caller in the next turn of the event loop that no other slice
// has had (always a later turn than the current one).
Task<> ownTurn();

// Calls `slice` in such a turn, unless `context` is destroyed first.
void inOwnTurn(QObject* context, std::function<void()> slice);

}  // namespace qiro
