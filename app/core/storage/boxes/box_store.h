#pragma once
// The boxes of one folder, each opened once per process. The application's
// box store is a service of the registry (`boxes()`); tests put their own,
// over a temporary folder, in force with ScopedBoxStore.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/di/service_registry.h"
#include "core/error/result.h"
#include "core/storage/boxes/box.h"

namespace qiro {

class BoxStore {
 public:
  explicit BoxStore(std::filesystem::path directory);
  ~BoxStore();
  BoxStore(const BoxStore&) = delete;
  BoxStore& operator=(const BoxStore&) = delete;

  const std::filesystem::path& directory() const { return directory_; }

  // Opens the box, or returns it when it is open already. Every failure of
  // an opening comes back as an error (see Box::open).
  Result<Box*> open(std::string_view name);
  bool isOpen(std::string_view name) const;
  // The open box, or nullptr.
  Box* box(std::string_view name) const;
  void close(std::string_view name);
  void closeAll();
  // Closes the box when it is open and deletes its box, compaction and lock
  // files where they exist; refused while another opener holds the box.
  Result<> deleteFromDisk(std::string_view name);

 private:
  std::filesystem::path directory_;
  std::map<std::string, std::unique_ptr<Box>, std::less<>> open_;
};

// Where the application keeps its boxes: its data folder, beside the
// database file.
std::filesystem::path defaultBoxDirectory();

// The current registry's box store: over defaultBoxDirectory() unless another
// was provided or put in force.
BoxStore& boxes();

// Puts a store in force as the registry's box store while it lives.
using ScopedBoxStore = ScopedService<BoxStore>;

}  // namespace qiro
