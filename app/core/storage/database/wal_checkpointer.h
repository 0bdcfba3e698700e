#pragma once
// Copies the write-ahead log back into the database file, mostly on a thread
// of its own. SQLite would otherwise do it inside the commit that takes the
// log past a thousand pages, on the UI thread, waiting for the disk twice.
// The connection's own automatic checkpoint is turned off (attach() takes
// over its log hook); a commit that leaves at least kPages of log asks for a
// passive checkpoint here, which neither waits for nor blocks the
// connection's reads and writes, and runs on a connection of its own to the
// same file.
//
// The log starts over from its beginning only when a write begins once all
// of it is copied. Commits back to back that wait for the disk (checkouts,
// an upload pass) never left the thread that moment: the log grew without
// end, and a checkpoint ran beside nearly every commit, each waiting for the
// disk beside the commit's own wait. So such a commit that finds the thread
// idle, with all of the log copied but the commits made while it ran (at
// most kCatchUpPages, what SQLite's own checkpoint would copy there), copies
// those pages itself, once per checkpoint of the thread, and the next write
// starts the log over; when the writes pause first, the thread copies the
// rest once they have paused for kQuiet. Deferred commits (a store's pull)
// ask for a checkpoint after each one, as small as it gets: those end within
// the short gaps between the pull's writes, without a wait for the disk on
// the committing thread.
//
// The thread starts on the first request and ends with the object, which
// waits for a running checkpoint: whoever closes or deletes the file destroys
// it first.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace qiro::db {

class WalCheckpointer {
 public:
  // SQLite's default for its automatic checkpoint.
  static constexpr int kPages = 1000;
  // The most log a commit copies back itself: no more than SQLite's own
  // automatic checkpoint would copy in that commit.
  static constexpr int kCatchUpPages = kPages;
  // How long the writes pause before the thread copies what came in while
  // its last checkpoint ran.
  static constexpr std::chrono::milliseconds kQuiet{20};

  explicit WalCheckpointer(std::string file);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Hands `connection`'s log to this checkpointer when the connection is a
  // file in write-ahead-log mode (returns false, and changes nothing,
  // otherwise). Undone by detach(), which the owner calls before closing it.
  bool attach(sqlite3* connection);
  static void detach(sqlite3* connection);

  // A commit on `connection` left `pages` of log (the log hook, on the
  // committing thread).
  void committed(sqlite3* connection, int pages);

  // Waits until nothing is asked for or running; the checkpoints the thread
  // ran so far. For tests.
  std::size_t waitIdle();

 private:
  // Asks the thread for a checkpoint (one asked for and not begun covers
  // it); releases `lock`, a lock of mutex_.
  void request(std::unique_lock<std::mutex>& lock);
  void run();
  // One passive checkpoint on a connection of its own: how much of the log
  // is copied after it, in pages; -1 when it could not run.
  int checkpoint();

  std::string file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool wanted_ = false;
  bool running_ = false;
  bool stopping_ = false;
  bool committedWhileRunning_ = false;
  // Commits came while the last checkpoint ran: the log holds a rest past
  // what it copied (copiedBeforeRest_ pages; -1 when not known).
  bool restLeft_ = false;
  int copiedBeforeRest_ = -1;
  std::size_t done_ = 0;
  std::thread thread_;
};

}  // namespace qiro::db
