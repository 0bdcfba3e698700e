#pragma once
// A store of secret texts under names: the platform's credential service in
// the application, an in-memory map in tests. Failures raise
// SecureStoreError; nothing is ever kept in the clear instead.
#include "core/utils/task.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qiro {

class SecureStoreError : public std::runtime_error {
 public:
  enum class Kind {
    Unavailable,   // no credential service can be reached
    AccessDenied,  // the service refused (locked, or the user said no)
    Failed,        // anything else
  };
  SecureStoreError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class SecureStore {
 public:
  virtual ~SecureStore() = default;
  // The value under `key`; nothing when there is none.
  virtual Task<std::optional<std::string>> read(std::string key) = 0;
  virtual Task<> write(std::string key, std::string value) = 0;
  // Removing an absent key succeeds.
  virtual Task<> remove(std::string key) = 0;
  // Removes every key of the list (credential services cannot list what an
  // application stored, so the caller names it). Every key is tried; the
  // first failure is raised at the end.
  virtual Task<> removeAll(std::vector<std::string> keys) = 0;
};

}  // namespace qiro
