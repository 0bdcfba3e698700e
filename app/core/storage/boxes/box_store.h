#pragma once
// The boxes of one folder, each opened once per process. The application's
// boxes live in the process-wide store (`boxes()`); tests install their own
// over a temporary folder with ScopedBoxStore.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/error/either.h"
#include "core/storage/boxes/box.h"

namespace qiro {

class BoxStore {
 public:
  explicit BoxStore(std::filesystem::path directory);
  ~BoxStore();
  BoxStore(const BoxStore&) = delete;
  BoxStore& operator=(const BoxStore&) = delete;

  const std::filesystem::path& directory() const { return directory_; }

  // Opens the box, or returns it when it is open already.
  Either<Box*, std::string> open(std::string_view name);
  bool isOpen(std::string_view name) const;
  // The open box, or nullptr.
  Box* box(std::string_view name) const;
  void close(std::string_view name);
  void closeAll();
  // Closes the box when it is open and deletes its box, compaction and lock
  // files where they exist; refused while another opener holds the box.
  Either<void, std::string> deleteFromDisk(std::string_view name);

 private:
  std::filesystem::path directory_;
  std::map<std::string, std::unique_ptr<Box>, std::less<>> open_;
};

// Where the application keeps its boxes: the documents folder, beside the
// database file.
std::filesystem::path defaultBoxDirectory();

// The process-wide store: over defaultBoxDirectory() unless a ScopedBoxStore
// installed another.
BoxStore& boxes();

class ScopedBoxStore {
 public:
  explicit ScopedBoxStore(BoxStore& store);
  ~ScopedBoxStore();
  ScopedBoxStore(const ScopedBoxStore&) = delete;
  ScopedBoxStore& operator=(const ScopedBoxStore&) = delete;

 private:
  BoxStore* previous_;
};

}  // namespace qiro
