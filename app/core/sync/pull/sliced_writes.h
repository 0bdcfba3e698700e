#pragma once
// Writes many rows on the UI thread without holding it: rows are gathered
// (across pages when they come in pages) and written in transactions sized
// by time rather than by count. A transaction takes steps of rows until
// about kSliceBudget of writing has gone by, then commits; the next one waits
// for a turn of the event loop of its own (ownTurn). A slice is started once
// enough rows wait for a whole slice at the pace the previous ones were
// written, so a pull of many small pages still commits seldom.
//
// A paged pull writes behind its requests: once a page is read into rows
// (and its decoded body let go), writeBehind() keeps the slices going and
// the pull asks for the next page while they are written, so the answers
// travel and decode while the UI thread writes instead of after. The rows
// of the next page join the same queue once all of it has been read
// (addAll); only when more than `maxWaiting` rows wait does writeBehind()
// wait for the slices to catch up, which bounds what is held.
//
// A failure of a step rolls back that slice only: the slices committed
// before it stay, the rows still waiting are dropped, and the error reaches
// the caller (who then does not commit its cursor), from caughtUp() or
// finish() when the slice was written behind. A caller that fails while
// slices are written behind awaits abandon() before it lets go of the rows'
// writer.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/sync/pull/pull_support.h"
#include "core/utils/event_loop_turns.h"

namespace qiro {

// Writing time a slice takes before it commits.
inline constexpr std::chrono::milliseconds kSliceBudget{20};

template <class Row>
class SlicedWrites {
 public:
  // Writes one step of rows; awaited inside the slice's transaction, it
  // awaits only the database.
  using WriteStep = std::function<Task<>(std::vector<Row>& step)>;
  // Told after each commit with the number of rows that slice wrote.
  using Committed = std::function<void(std::size_t written)>;

  SlicedWrites(PullContext& ctx, std::size_t stepRows, WriteStep write, Committed committed = {})
      : ctx_(ctx), step_(std::max<std::size_t>(stepRows, 1)), write_(std::move(write)),
        committed_(std::move(committed)), sliceRows_(step_ * 4) {}

  // Adds rows together (a page's once the whole page has been read, so that
  // none of a page that fails to read is written behind).
  void addAll(std::vector<Row>&& rows) {
    if (waiting_.empty()) {
      waiting_ = std::move(rows);
      rows.clear();
      return;
    }
    waiting_.insert(waiting_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    rows.clear();
  }
  std::size_t waiting() const { return waiting_.size(); }

  // Writes slices for as long as a whole one waits.
  Task<> writeReady() { co_await writeSlices(false); }
  // Keeps slices being written for as long as a whole one waits, and
  // returns without waiting for them (they go on between the turns of the
  // event loop) unless more than `maxWaiting` rows wait. A failure of the
  // slices written behind reaches the caller here, or from caughtUp().
  Task<> writeBehind(std::size_t maxWaiting) {
    if (behind_ && (behind_->isReady() || waiting_.size() > maxWaiting)) co_await caughtUp();
    if (!behind_ && waiting_.size() >= sliceRows_) behind_.emplace(writeSlices(false));
  }
  // Waits until the slices started by writeBehind() are written; their
  // failure reaches the caller here.
  Task<> caughtUp() {
    if (!behind_) co_return;
    Task<> running = std::move(*behind_);
    behind_.reset();
    co_await std::move(running);
  }
  // Writes everything that waits.
  Task<> finish() {
    co_await caughtUp();
    co_await writeSlices(true);
  }
  // The pull failed: lets the slices started behind end, as they would
  // have before the failing request, then forgets the rows that still wait
  // (a failure of those slices is the lesser news).
  Task<> abandon() {
    try {
      co_await caughtUp();
    } catch (...) {
    }
    waiting_.clear();
  }
  // Forgets the rows that wait (the pull failed).
  void drop() { waiting_.clear(); }

 private:
  using SliceClock = std::chrono::steady_clock;
  // At most this many rows wait for a slice, however fast the writes went.
  static constexpr std::size_t kMaxSliceRows = 4000;

  Task<> writeSlices(bool all) {
    while (!waiting_.empty() && (all || waiting_.size() >= sliceRows_)) {
      // Reading the page that brought these rows had its own turn.
      co_await ownTurn();
      if (ctx_.stopped()) throw PullStopped();
      co_await writeSlice();
    }
  }

  Task<> writeSlice() {
    const auto start = SliceClock::now();
    auto written = start;  // when the last step ended (the commit comes after)
    std::size_t taken = 0;
    try {
      // The server can send these rows again: the commit does not wait for
      // the disk (the next full commit or checkpoint takes them there).
      co_await ctx_.db.transaction(
          [&]() -> Task<> {
            while (taken < waiting_.size()) {
              const std::size_t end = std::min(waiting_.size(), taken + step_);
              std::vector<Row> step(
                  std::make_move_iterator(waiting_.begin() + static_cast<std::ptrdiff_t>(taken)),
                  std::make_move_iterator(waiting_.begin() + static_cast<std::ptrdiff_t>(end)));
              co_await write_(step);
              taken = end;
              written = SliceClock::now();
              if (written - start >= kSliceBudget) break;
            }
          },
          AppDatabase::Durability::deferred);
    } catch (...) {
      waiting_.clear();
      throw;
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
    // The next slice waits for as many rows as this pace writes in a budget
    // (the commit, one wait for the disk whatever the size, left out).
    const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(written - start).count();
    if (spent > 0) {
      const auto budget = std::chrono::duration_cast<std::chrono::microseconds>(kSliceBudget).count();
      const auto pace = static_cast<std::size_t>(static_cast<double>(taken) * static_cast<double>(budget) /
                                                 static_cast<double>(spent));
      sliceRows_ = std::clamp(pace, step_, kMaxSliceRows);
    }
    if (committed_) committed_(taken);
  }

  PullContext& ctx_;
  std::size_t step_;
  WriteStep write_;
  Committed committed_;
  std::size_t sliceRows_;
  std::vector<Row> waiting_;
  std::optional<Task<>> behind_;
};

}  // namespace qiro
