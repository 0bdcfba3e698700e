#include "core/storage/boxes/box.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/utils/log.h"

namespace qiro {
namespace {

constexpr mode_t kOwnerOnly = 0600;

// A failed file operation, with the system's reason; worth trying again.
std::unexpected<Error> sysError(std::string_view what, const std::filesystem::path& path) {
  return fail(ErrorKind::Transient, std::string(what) + " " + path.string() + ": " + std::strerror(errno));
}

std::unexpected<Error> fsError(std::string_view what, const std::filesystem::path& path, const std::error_code& ec) {
  return fail(ErrorKind::Transient, std::string(what) + " " + path.string() + ": " + ec.message());
}

std::string lowerCase(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Runs `step(done)` until `size` bytes are moved; false (errno set) on the
// first failure, or when the file ends early.
template <class Step>
bool moveFully(std::size_t size, Step step) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = step(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool writeFully(int fd, const std::uint8_t* bytes, std::size_t size, std::uint64_t offset) {
  return moveFully(size, [&](std::size_t done) {
    return ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
  });
}

bool readFully(int fd, std::uint8_t* bytes, std::size_t size, std::uint64_t offset) {
  return moveFully(size, [&](std::size_t done) {
    return ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
  });
}

void syncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  int release() { return std::exchange(fd_, -1); }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens and locks the lock file. A lock file deleted (and maybe created
// anew) between our open and our lock is not the box's lock any more, so the
// lock is taken again on whatever file the path names now.
Result<int> lockBox(const BoxPaths& paths, std::string_view name) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    FdGuard fd(::open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kOwnerOnly));
    if (fd.get() < 0) return sysError("cannot open lock file", paths.lock);
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) {
        return fail(ErrorKind::Conflict, "box \"" + lowerCase(name) + "\" is already open elsewhere");
      }
      return sysError("cannot lock", paths.lock);
    }
    struct stat held {}, named {};
    if (::fstat(fd.get(), &held) == 0 && ::stat(paths.lock.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      return fd.release();
    }
  }
  return fail(ErrorKind::Transient, "cannot lock " + paths.lock.string() + ": it keeps being replaced");
}

}  // namespace

Result<> Box::deleteFromDisk(const std::filesystem::path& dir, std::string_view name) {
  const auto paths = BoxPaths::of(dir, name);
  std::error_code ec;
  if (!std::filesystem::exists(paths.lock, ec) && !std::filesystem::exists(paths.box, ec) &&
      !std::filesystem::exists(paths.compaction, ec)) {
    return {};
  }
  // Refused while another opener holds the box: its writes would go to a
  // file nobody reads again while a new opener starts afresh.
  auto locked = lockBox(paths, name);
  if (!locked) {
    return fail(locked.error().kind, "cannot delete box \"" + lowerCase(name) + "\": " + locked.error().message);
  }
  FdGuard lock(*locked);
  for (const auto& path : {paths.box, paths.compaction, paths.lock}) {
    std::filesystem::remove(path, ec);
    if (ec) return fsError("cannot delete", path, ec);
  }
  return {};
}

BoxPaths BoxPaths::of(const std::filesystem::path& dir, std::string_view name) {
  const auto base = lowerCase(name);
  return {dir / (base + ".box"), dir / (base + ".lock"), dir / (base + ".boxc")};
}

Result<std::unique_ptr<Box>> Box::open(const std::filesystem::path& dir, std::string_view name) {
  // Nothing a file holds may take the process down: every failure, running
  // out of memory included, comes back as an error, so that the caller's
  // fallback (for app_cache: delete the files and open afresh) can run.
  try {
    return openUnguarded(dir, name);
  } catch (const std::bad_alloc&) {
    return fail(ErrorKind::Permanent,
                "box \"" + lowerCase(name) + "\" cannot be read: it needs more memory than there is");
  } catch (const std::exception& e) {
    return fail(ErrorKind::Permanent, "box \"" + lowerCase(name) + "\" cannot be opened: " + e.what());
  }
}

Result<std::unique_ptr<Box>> Box::openUnguarded(const std::filesystem::path& dir, std::string_view name) {
  if (name.empty()) return fail(ErrorKind::InvalidInput, "a box needs a name");
  if (dir.empty()) {
    return fail(ErrorKind::Unavailable, "no folder for box \"" + lowerCase(name) + "\": the platform reports none");
  }
  auto paths = BoxPaths::of(dir, name);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fsError("cannot create", dir, ec);

  // The lock comes first, so that an opener that is refused touches nothing
  // (not even the owner's half-written compaction file).
  auto locked = lockBox(paths, name);
  if (!locked) return fail(locked.error());
  FdGuard lock(*locked);

  const bool haveBox = std::filesystem::exists(paths.box, ec);
  const bool haveCompaction = std::filesystem::exists(paths.compaction, ec);
  if (haveBox && haveCompaction) {
    std::filesystem::remove(paths.compaction, ec);  // a compaction that never finished
  } else if (!haveBox && haveCompaction) {
    std::filesystem::rename(paths.compaction, paths.box, ec);
    if (ec) return fsError("cannot restore", paths.box, ec);
  }

  FdGuard file(::open(paths.box.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kOwnerOnly));
  if (file.get() < 0) return sysError("cannot open box file", paths.box);
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return sysError("cannot stat", paths.box);

  const auto size = static_cast<std::size_t>(st.st_size);
  auto data = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  if (size > 0 && !readFully(file.get(), data.get(), size, 0)) {
    return sysError("cannot read", paths.box);
  }
  std::unique_ptr<Box> box(new Box(lowerCase(name), std::move(paths), file.release(), lock.release()));
  box->loaded_ = std::move(data);
  const std::span<const std::uint8_t> loaded(box->loaded_.get(), size);
  const auto* base = loaded.data();
  // Frames take effect as they are read: a later frame of a key replaces its
  // value, a deletion removes it, and each replaced or removed value counts
  // as dead. Values stay encoded until they are read, and the keys' text
  // stays in the loaded bytes.
  auto& entries = box->entries_;
  entries.reserve(boxformat::countFrames(loaded));
  std::size_t dead = 0;
  boxformat::FrameScanner frames(loaded);
  boxformat::FrameView frame;
  while (true) {
    auto more = frames.next(frame);
    if (!more) {
      return fail(more.error().kind, "box \"" + lowerCase(name) + "\" cannot be read: " + more.error().message);
    }
    if (!*more) break;
    if (frame.value.empty()) {
      dead += entries.erase(frame.key) ? 1 : 0;
      continue;
    }
    auto [entry, added] = entries.insert(frame.key, /*borrowText=*/true);
    if (!added) ++dead;
    entry->encodedLength = static_cast<std::uint32_t>(frame.value.size());
    entry->encodedAt = static_cast<std::size_t>(frame.value.data() - base);
    entry->offset = frame.offset;
    entry->length = frame.length;
  }
  box->dead_ = dead;
  box->end_ = frames.end();
  if (box->end_ < size) {
    logLine("Box", "box \"" + box->name_ + "\": cut a torn tail of " + std::to_string(size - box->end_) +
                       " bytes at offset " + std::to_string(box->end_));
    if (::ftruncate(box->fd_, static_cast<off_t>(box->end_)) != 0) {
      return sysError("cannot cut the torn tail of", box->paths_.box);
    }
  }
  return box;
}

Box::Box(std::string name, BoxPaths paths, int boxFd, int lockFd)
    : name_(std::move(name)), paths_(std::move(paths)), fd_(boxFd), lockFd_(lockFd) {}

Box::~Box() {
  if (fd_ >= 0) ::close(fd_);
  if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

const BoxValue& Box::valueOf(const BoxEntry& entry) const {
  if (entry.encodedLength != 0) {
    auto decoded =
        boxformat::decodeValue(std::span<const std::uint8_t>(loaded_.get() + entry.encodedAt, entry.encodedLength));
    // The opening checked these bytes; only memory can run out here.
    if (!decoded) throw BoxError(decoded.error());
    entry.value = std::move(*decoded);
    entry.encodedLength = 0;
  }
  return entry.value;
}

const BoxValue* Box::get(const BoxKey& key) const {
  const BoxEntry* entry = entries_.find(BoxKeyView::of(key));
  return entry == nullptr ? nullptr : &valueOf(*entry);
}

BoxValue Box::get(const BoxKey& key, BoxValue defaultValue) const {
  const auto* v = get(key);
  return v != nullptr ? *v : std::move(defaultValue);
}

std::vector<BoxKey> Box::keys() const {
  std::vector<BoxKey> out;
  out.reserve(entries_.size());
  entries_.forEach([&out](const BoxKeyView& key, const BoxEntry&) { out.push_back(key.toKey()); });
  // In key order, whatever order the table keeps.
  std::sort(out.begin(), out.end());
  return out;
}

Result<> Box::put(const BoxKey& key, BoxValue value) {
  return appendFrame(key, std::move(value));
}

Result<> Box::remove(const BoxKey& key) {
  if (!contains(key)) return {};
  return appendFrame(key, std::nullopt);
}

Result<> Box::appendFrame(const BoxKey& key, std::optional<BoxValue> value) {
  if (fd_ < 0) return fail(ErrorKind::Unavailable, "box \"" + name_ + "\" is not usable");
  BoxBytes frame;
  if (auto r = boxformat::appendFrame(frame, key, value ? &*value : nullptr); !r) {
    return fail(r.error().kind, "cannot write " + describe(key) + " to box \"" + name_ + "\": " + r.error().message);
  }

  const BoxKeyView view = BoxKeyView::of(key);
  const std::size_t deadBefore = dead_;
  if (!value) {
    // A deletion frees nothing it might need back: the key goes once the
    // frame is written.
    if (auto w = writeAtEnd(frame); !w) return w;
    if (entries_.erase(view)) ++dead_;
  } else {
    // Memory first, keeping the previous value to restore in place.
    auto [entry, added] = entries_.insert(view);
    if (!added) ++dead_;
    BoxEntry previous = std::exchange(
        *entry,
        BoxEntry{.value = std::move(*value), .length = static_cast<std::uint32_t>(frame.size()), .offset = end_});
    if (auto w = writeAtEnd(frame); !w) {
      if (added) {
        entries_.erase(view);
      } else {
        *entry = std::move(previous);
      }
      dead_ = deadBefore;
      return w;
    }
  }

  if (compactionDue()) {
    if (auto c = compact(); !c) logLine("Box", "compaction of \"" + name_ + "\" failed: " + c.error().message);
  }
  return {};
}

Result<> Box::writeAtEnd(const BoxBytes& bytes) {
  if (writeFully(fd_, bytes.data(), bytes.size(), end_)) {
    end_ += bytes.size();
    return {};
  }
  auto error = sysError("cannot write to", paths_.box);
  // Whatever part of the frame reached the file goes again.
  if (::ftruncate(fd_, static_cast<off_t>(end_)) != 0) {
    logLine("Box", sysError("cannot cut back", paths_.box).error().message);
  }
  return error;
}

bool Box::compactionDue() const {
  // dead / live > 0.15, in integers.
  return !compacting_ && dead_ > kCompactionMinDead && dead_ * 100 > entries_.size() * kCompactionRatioPercent;
}

Result<> Box::compact() {
  if (compacting_) return {};
  compacting_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{compacting_};

  std::vector<std::pair<BoxKeyView, BoxEntry*>> live;
  live.reserve(entries_.size());
  entries_.forEach([&live](const BoxKeyView& k, BoxEntry& e) { live.emplace_back(k, &e); });
  std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.second->offset < b.second->offset; });

  FdGuard out(::open(paths_.compaction.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, kOwnerOnly));
  if (out.get() < 0) return sysError("cannot create", paths_.compaction);
  auto abandon = [&](std::unexpected<Error> error) -> Result<> {
    std::error_code ec;
    std::filesystem::remove(paths_.compaction, ec);
    return error;
  };

  std::vector<std::uint64_t> newOffsets;
  newOffsets.reserve(live.size());
  BoxBytes buffer;
  std::uint64_t written = 0;
  for (const auto& [key, entry] : live) {
    const std::size_t at = buffer.size();
    buffer.resize(at + entry->length);
    if (!readFully(fd_, buffer.data() + at, entry->length, entry->offset)) {
      return abandon(fail(ErrorKind::Permanent,
                          "box file of \"" + name_ + "\" ends before the frame of " + describe(key.toKey())));
    }
    newOffsets.push_back(written + at);
    if (buffer.size() >= (1U << 20)) {
      if (!writeFully(out.get(), buffer.data(), buffer.size(), written)) {
        return abandon(sysError("cannot write", paths_.compaction));
      }
      written += buffer.size();
      buffer.clear();
    }
  }
  if (!buffer.empty() && !writeFully(out.get(), buffer.data(), buffer.size(), written)) {
    return abandon(sysError("cannot write", paths_.compaction));
  }
  written += buffer.size();
  if (::fsync(out.get()) != 0) return abandon(sysError("cannot sync", paths_.compaction));

  // The rename swaps the files in one step; the compacted file's descriptor
  // then is the box file's.
  std::error_code ec;
  std::filesystem::rename(paths_.compaction, paths_.box, ec);
  if (ec) return abandon(fsError("cannot move", paths_.compaction, ec));
  syncDirectory(paths_.box.parent_path());

  ::close(fd_);
  fd_ = out.release();
  end_ = written;
  for (std::size_t i = 0; i < live.size(); ++i) live[i].second->offset = newOffsets[i];
  dead_ = 0;
  return {};
}

}  // namespace qiro
