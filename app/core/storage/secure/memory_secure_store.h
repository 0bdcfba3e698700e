#pragma once
// A SecureStore in memory, for tests. It can be told to fail like an
// unreachable or refusing credential service.
#include <map>
#include <optional>

#include "core/storage/secure/secure_store.h"

namespace qiro {

class MemorySecureStore final : public SecureStore {
 public:
  Task<Result<std::optional<std::string>>> read(std::string key) override;
  Task<Result<>> write(std::string key, std::string value) override;
  Task<Result<>> remove(std::string key) override;
  Task<Result<>> removeAll(std::vector<std::string> keys) override;

  // While set, every operation fails with this kind and changes nothing.
  void failWith(std::optional<ErrorKind> kind) { failure_ = kind; }
  const std::map<std::string, std::string>& entries() const { return entries_; }

 private:
  std::optional<Error> failure(std::string_view operation, const std::string& key) const;
  std::map<std::string, std::string> entries_;
  std::optional<ErrorKind> failure_;
};

}  // namespace qiro
