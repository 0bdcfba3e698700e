/*
 * Finds the application's data, temporary and save folders through Qt, and moves private files out
 * of an earlier folder in steps that a later run can finish. The move locks the old boxes, copies
 * into a staging folder, writes a marker, renames the staged files into place and then deletes the
 * originals. The marker alone decides whether a run copies afresh or goes on with the renames. The
 * locking, copying and flushing use POSIX calls, so on Windows the move returns at once with
 * nothingToMove.
 */
#include "core/utils/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace qiro {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDatabase = "qiro_app.sqlite";
constexpr std::array<std::string_view, 3> kBoxes{"app_cache", "settings", "receipts"};
constexpr std::string_view kLogoPrefix = "store_logo_";
constexpr std::string_view kStaging = ".moving-in";
constexpr std::string_view kComplete = "complete";
constexpr std::string_view kTemporary = "temporary";

bool isFile(const fs::path& path) {
  // The error_code overload makes a missing or unreadable path count as no file instead of
  // throwing.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The private files `folder` holds, in the order they are put in place: the
// database's log and journal and the boxes' compaction copies come before
// the files they belong to, so that a database or a box is never there
// without them.
std::vector<std::string> privateFilesIn(const fs::path& folder) {
  std::vector<std::string> early;
  std::vector<std::string> late;
  auto add = [&folder](std::vector<std::string>& list, std::string name) {
    if (isFile(folder / name)) list.push_back(std::move(name));
  };
  add(early, std::string(kDatabase) + "-wal");
  add(early, std::string(kDatabase) + "-journal");
  add(late, std::string(kDatabase));
  for (const std::string_view box : kBoxes) {
    add(early, std::string(box) + ".boxc");
    add(late, std::string(box) + ".box");
  }
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(kLogoPrefix) && isFile(it->path())) late.push_back(name);
  }
  // With everything present the order is the -wal, the -journal, the three .boxc files, then the
  // database, the three .box files and last the logos. Both the copy and the renames follow it.
  early.insert(early.end(), late.begin(), late.end());
  return early;
}

// What is left of the old place once its files are in the new one: the
// shared-memory index SQLite rebuilds from the log, and the boxes' locks.
std::vector<std::string> companionsIn(const fs::path& folder) {
  std::vector<std::string> names;
  if (isFile(folder / (std::string(kDatabase) + "-shm"))) names.push_back(std::string(kDatabase) + "-shm");
  for (const std::string_view box : kBoxes) {
    if (isFile(folder / (std::string(box) + ".lock"))) names.push_back(std::string(box) + ".lock");
  }
  return names;
}

// A leftover log, journal or logo does not count as data here. The question matters because
// rename() replaces an existing file without asking.
bool holdsDataOfItsOwn(const fs::path& folder) {
  if (isFile(folder / kDatabase)) return true;
  for (const std::string_view box : kBoxes) {
    if (isFile(folder / (std::string(box) + ".box")) || isFile(folder / (std::string(box) + ".boxc"))) return true;
  }
  return false;
}

// Reads errno, so it must be called straight after the call that failed, before a close() can
// overwrite the value.
std::string lastError(std::string_view what, const fs::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

#ifndef _WIN32

// The boxes' locks of the old folder, held while the move runs: an earlier
// build that holds one is still running on these files.
class OldLocks {
 public:
  OldLocks() = default;
  // A copy would close the same descriptors a second time.
  OldLocks(const OldLocks&) = delete;
  OldLocks& operator=(const OldLocks&) = delete;
  ~OldLocks() { release(); }

  // False when another process holds one of them.
  bool take(const fs::path& folder) {
    for (const std::string_view box : kBoxes) {
      const fs::path lock = folder / (std::string(box) + ".lock");
      if (!isFile(lock)) continue;
      const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) continue;
      // LOCK_NB makes a held lock fail at once instead of waiting for it. Locks taken earlier in
      // the loop stay in fds_ until release() or the destructor closes them.
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
      }
      fds_.push_back(fd);
    }
    return true;
  }
  void release() {
    // Closing the descriptor drops its lock. The list is then emptied, so that the destructor,
    // running after an explicit release, does not close numbers the process may have reused.
    for (const int fd : fds_) ::close(fd);
    fds_.clear();
  }

 private:
  std::vector<int> fds_;
};

// Flushing a file does not by itself make its directory entry durable; this flushes the folder,
// and with it new names, renames and removals.
bool syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Copies `source` to a new owner-only `target` and flushes it to disk.
bool copyFlushed(const fs::path& source, const fs::path& target, std::string& error) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = lastError("cannot read", source);
    return false;
  }
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) {
    error = lastError("cannot write", target);
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = lastError("cannot read", source);
      ok = false;
      break;
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      // write() may take fewer bytes than asked. If 65,536 were read and 40,000 written, the next
      // round starts at buffer + 40,000 with 25,536 left.
      const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        error = lastError("cannot write", target);
        ok = false;
        // Leaves only the inner loop; the check of `ok` below it ends the outer one.
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  // The contents must be on disk before the marker is written, or a marker could outlive the data
  // it vouches for.
  if (ok && ::fsync(out) != 0) {
    error = lastError("cannot flush", target);
    ok = false;
  }
  ::close(in);
  // close() can still report a write error. `ok` is tested so that an earlier, more telling
  // message is kept.
  if (::close(out) != 0 && ok) {
    error = lastError("cannot write", target);
    ok = false;
  }
  return ok;
}

// The marker is an empty file: its presence is the whole message. Flushing its parent also makes
// the names of the staged files durable, since they sit in the same folder.
bool writeMarker(const fs::path& marker, std::string& error) {
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::fsync(fd) != 0) {
    error = lastError("cannot write", marker);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return syncFolder(marker.parent_path());
}

#endif

}  // namespace

fs::path applicationDataFolder() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty() || !QDir().mkpath(dir)) return {};
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return fs::path(dir.toStdString());
}

fs::path earlierDataFolder() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return dir.isEmpty() ? fs::path() : fs::path(dir.toStdString());
}

fs::path userSaveFolder() {
  for (const auto where : {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
    const QString dir = QStandardPaths::writableLocation(where);
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) return fs::path(dir.toStdString());
  }
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QDir().mkpath(documents)) return fs::path(documents.toStdString());
  return fs::path(QDir::homePath().toStdString());
}

fs::path temporaryFilesFolder() {
  const fs::path data = applicationDataFolder();
  if (data.empty()) return {};
  const fs::path folder = data / kTemporary;
  std::error_code ec;
  // A folder that already exists is no error, so `ec` alone tells whether it can be used.
  fs::create_directories(folder, ec);
  return ec ? fs::path() : folder;
}

void clearTemporaryFiles() {
  // Once a process: its own copies are made after this.
  static bool cleared = false;
  // The flag is set before the folder is looked up, so a first call that finds no folder is not
  // repeated.
  if (std::exchange(cleared, true)) return;
  const fs::path folder = temporaryFilesFolder();
  if (folder.empty()) return;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec`, which would end the loop: one entry that cannot be removed does not
    // stop the others.
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

MoveResult movePrivateFiles(const fs::path& from, const fs::path& to,
                            const std::function<void(std::string_view step)>& afterStep) {
#ifdef _WIN32
  (void)from;
  (void)to;
  (void)afterStep;
  return {};
#else
  auto step = [&afterStep](std::string_view name) {
    if (afterStep) afterStep(name);
  };
  std::error_code ec;
  // equivalent() compares the folders themselves, not their spelling. Moving a folder onto itself
  // would end by deleting the files just placed.
  if (from.empty() || to.empty() || !fs::is_directory(from, ec) || fs::equivalent(from, to, ec)) return {};
  const fs::path staging = to / kStaging;
  const fs::path marker = staging / kComplete;

  OldLocks locks;
  // Taken before the marker is looked at, so a resumed move also stops while the old boxes are in
  // use.
  if (!locks.take(from)) {
    return {MoveOutcome::oldFilesInUse, 0, "another process holds the boxes in " + from.string()};
  }
  if (!isFile(marker)) {
    // A copy cut short is started over: the originals were not touched.
    fs::remove_all(staging, ec);
    const std::vector<std::string> names = privateFilesIn(from);
    if (names.empty()) return {};
    // Asked only when there is no marker: in a resumed move the files already placed would look
    // like data of the folder's own.
    if (holdsDataOfItsOwn(to)) {
      return {MoveOutcome::targetHasData, 0, to.string() + " holds a database or a box of its own"};
    }
    // create_directories also returns false when the folder exists, so only a set `ec` means
    // failure.
    if (!fs::create_directories(staging, ec) && ec) {
      return {MoveOutcome::failed, 0, "cannot make " + staging.string() + ": " + ec.message()};
    }
    fs::permissions(staging, fs::perms::owner_all, ec);
    std::string error;
    for (const std::string& name : names) {
      if (!copyFlushed(from / name, staging / name, error)) {
        fs::remove_all(staging, ec);
        return {MoveOutcome::failed, 0, error};
      }
      step("copied " + name);
    }
    if (!writeMarker(marker, error)) {
      fs::remove_all(staging, ec);
      return {MoveOutcome::failed, 0, error};
    }
    step("complete");
  }

  int placed = 0;
  // The list comes from the staging folder, where files already renamed no longer appear. With
  // five staged and two placed before a cut, the next run finds the other three.
  for (const std::string& name : privateFilesIn(staging)) {
    // Staging lies inside `to`, which normally keeps both on one file system, where rename() swaps
    // the whole file in at once.
    if (::rename((staging / name).c_str(), (to / name).c_str()) != 0) {
      // The marker stays: the next start takes it up from here.
      return {MoveOutcome::failed, placed, lastError("cannot move", to / name)};
    }
    ++placed;
    step("placed " + name);
  }
  // The renames are flushed before any original is deleted; otherwise a power cut could keep the
  // deletions and lose the new names.
  syncFolder(to);

  // Listed again from the old folder, because a resumed run skipped the copy and has no list of
  // its own.
  std::vector<std::string> originals = privateFilesIn(from);
  locks.release();
  // These were never copied; they are only cleared away, once the lock descriptors are closed.
  for (std::string& name : companionsIn(from)) originals.push_back(std::move(name));
  for (const std::string& name : originals) {
    fs::remove(from / name, ec);
    step("removed " + name);
  }
  syncFolder(from);
  // The marker goes only after the originals, so a cut during their removal leads back here. Once
  // it is gone, a run that finds no private files in the old folder discards any staging left over
  // and reports nothingToMove.
  fs::remove(marker, ec);
  fs::remove_all(staging, ec);
  syncFolder(to);
  step("done");
  return {MoveOutcome::moved, placed, {}};
#endif
}

}  // namespace qiro
