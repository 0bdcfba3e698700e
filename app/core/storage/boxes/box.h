#pragma once
// One open box: every live value in memory, every change appended to the box
// file as a frame. While open, the box holds an exclusive OS lock on its lock
// file, so no second opener (in this or another process) gets in.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/result.h"
#include "core/storage/boxes/box_entries.h"
#include "core/storage/boxes/box_format.h"
#include "core/storage/boxes/box_value.h"

namespace qiro {

// A box that cannot be opened or written, raised by the typed caches (whose
// writes propagate errors to their callers); carries the error the box
// operation gave.
class BoxError : public std::runtime_error {
 public:
  explicit BoxError(Error error) : std::runtime_error(error.message), error_(std::move(error)) {}
  const Error& error() const { return error_; }
  ErrorKind kind() const { return error_.kind; }

 private:
  Error error_;
};

struct BoxPaths {
  std::filesystem::path box;
  std::filesystem::path lock;
  std::filesystem::path compaction;

  // The three files of box `name` (lower-cased) in `dir`.
  static BoxPaths of(const std::filesystem::path& dir, std::string_view name);
};

class Box {
 public:
  // Compaction runs when more than this many entries are dead...
  static constexpr std::size_t kCompactionMinDead = 60;
  // ...and dead / live exceeds this ratio (percent).
  static constexpr std::size_t kCompactionRatioPercent = 15;

  // Opens (creating when needed) the box `name` in `dir`. Every failure comes
  // back as an error, never as an exception: Conflict when another opener
  // holds the lock, Permanent when the file holds a frame that cannot be
  // read (or more than memory holds), Transient for a failed file operation,
  // InvalidInput or Unavailable for no name or no folder.
  static Result<std::unique_ptr<Box>> open(const std::filesystem::path& dir, std::string_view name);
  // Deletes the box, compaction and lock files of a box that is not open;
  // refused (Conflict) while another opener holds it.
  static Result<> deleteFromDisk(const std::filesystem::path& dir, std::string_view name);

  ~Box();
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

  const std::string& name() const { return name_; }
  const BoxPaths& paths() const { return paths_; }

  // Reads come from memory. The values read at opening are decoded on their
  // first read (the opening checked that they decode), so a box, like its
  // writes, belongs to one thread at a time.
  bool contains(const BoxKey& key) const { return entries_.find(BoxKeyView::of(key)) != nullptr; }
  // The value stays at the address returned until its key is removed or the
  // box closes, whatever happens to other keys (puts, removals, compaction);
  // a later put of the same key changes the value found there.
  const BoxValue* get(const BoxKey& key) const;
  BoxValue get(const BoxKey& key, BoxValue defaultValue) const;
  std::vector<BoxKey> keys() const;
  std::size_t size() const { return entries_.size(); }
  std::size_t deadEntries() const { return dead_; }
  // End of the last complete frame: where the next frame goes.
  std::uint64_t fileEnd() const { return end_; }

  // Appends one frame. A value the reader could not read back is refused
  // (InvalidInput) before anything changes. The memory changes first; when
  // the file write fails the file is cut back to its last complete frame,
  // the memory change is undone and the error is returned.
  Result<> put(const BoxKey& key, BoxValue value);
  // Appends a deletion frame when the key is present; nothing otherwise.
  // The key leaves the memory once its frame is written.
  Result<> remove(const BoxKey& key);

  // Rewrites the file with the latest frame of every live key.
  Result<> compact();

 private:
  Box(std::string name, BoxPaths paths, int boxFd, int lockFd);
  static Result<std::unique_ptr<Box>> openUnguarded(const std::filesystem::path& dir, std::string_view name);
  Result<> appendFrame(const BoxKey& key, std::optional<BoxValue> value);
  Result<> writeAtEnd(const BoxBytes& bytes);
  bool compactionDue() const;
  const BoxValue& valueOf(const BoxEntry& entry) const;

  std::string name_;
  BoxPaths paths_;
  int fd_ = -1;
  int lockFd_ = -1;
  // The box file as read at opening, where values not yet read and the text
  // of the keys read then are kept; unchanged while the box is open.
  std::unique_ptr<std::uint8_t[]> loaded_;
  BoxEntries entries_;
  std::size_t dead_ = 0;
  std::uint64_t end_ = 0;
  bool compacting_ = false;
};

}  // namespace qiro
