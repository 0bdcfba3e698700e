#pragma once
// Copies the write-ahead log back into the database file on a thread of its
// own. SQLite would otherwise do it inside the commit that takes the log past
// a thousand pages, on the UI thread, waiting for the disk twice. The
// connection's own automatic checkpoint is turned off (attach() takes over its
// log hook); a commit that leaves at least kPages of log asks for a passive
// checkpoint here, which neither waits for nor blocks the connection's reads
// and writes, and runs on a connection of its own to the same file.
//
// The thread starts on the first request and ends with the object, which
// waits for a running checkpoint: whoever closes or deletes the file destroys
// it first.
#include <sqlite3.h>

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

  explicit WalCheckpointer(std::string file);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Hands `connection`'s log to this checkpointer when the connection is a
  // file in write-ahead-log mode (returns false, and changes nothing,
  // otherwise). Undone by detach(), which the owner calls before closing it.
  bool attach(sqlite3* connection);
  static void detach(sqlite3* connection);

  // Asks for a checkpoint; one already asked for and not begun covers it.
  void request();

  // Waits until nothing is asked for or running; the checkpoints run so far.
  std::size_t waitIdle();

 private:
  void run();
  void checkpoint();

  std::string file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool wanted_ = false;
  bool running_ = false;
  bool stopping_ = false;
  std::size_t done_ = 0;
  std::thread thread_;
};

}  // namespace qiro::db
