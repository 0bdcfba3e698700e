#pragma once
// A SecureStore in memory, for tests. It can be told to fail like an
// unreachable or refusing credential service.
#include <map>
#include <optional>

#include "core/storage/secure/secure_store.h"

namespace qiro {

class MemorySecureStore final : public SecureStore {
 public:
  Task<std::optional<std::string>> read(std::string key) override;
  Task<> write(std::string key, std::string value) override;
  Task<> remove(std::string key) override;
  Task<> removeAll(std::vector<std::string> keys) override;

  // While set, every operation raises an error of this kind.
  void failWith(std::optional<SecureStoreError::Kind> kind) { failure_ = kind; }
  const std::map<std::string, std::string>& entries() const { return entries_; }

 private:
  void throwIfFailing() const;
  std::map<std::string, std::string> entries_;
  std::optional<SecureStoreError::Kind> failure_;
};

}  // namespace qiro
