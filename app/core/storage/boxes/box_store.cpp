/*
 * Keeps the open boxes of a folder in one map and lends out raw pointers to them. The map owns
 * each Box, so a pointer from open() or box() is good only until that box is closed or deleted or
 * the store goes away. Names pass through boxName() before every lookup, so "Settings" and
 * "settings" reach the same box.
 */
#include "core/storage/boxes/box_store.h"

#include <algorithm>

#include "core/utils/data_folder.h"

namespace qiro {
namespace {

std::string boxName(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

BoxStore::BoxStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

BoxStore::~BoxStore() = default;

Result<Box*> BoxStore::open(std::string_view name) {
  const auto key = boxName(name);
  if (auto it = open_.find(key); it != open_.end()) return it->second.get();
  auto box = Box::open(directory_, key);
  if (!box) return fail(box.error());
  // Taken before the move below empties `box`; the Box itself stays where it is on the heap.
  Box* raw = box->get();
  open_.emplace(key, std::move(*box));
  return raw;
}

bool BoxStore::isOpen(std::string_view name) const { return open_.contains(boxName(name)); }

Box* BoxStore::box(std::string_view name) const {
  auto it = open_.find(boxName(name));
  return it == open_.end() ? nullptr : it->second.get();
}

void BoxStore::close(std::string_view name) {
  if (auto it = open_.find(boxName(name)); it != open_.end()) open_.erase(it);
}

void BoxStore::closeAll() { open_.clear(); }

Result<> BoxStore::deleteFromDisk(std::string_view name) {
  // The box stays closed even when the deletion then fails.
  close(name);
  return Box::deleteFromDisk(directory_, boxName(name));
}

std::filesystem::path defaultBoxDirectory() { return applicationDataFolder(); }

BoxStore& boxes() {
  return ServiceRegistry::current().findOrProvide<BoxStore>(
      [] { return std::make_unique<BoxStore>(defaultBoxDirectory()); });
}

}  // namespace qiro
