#pragma once
// A store of secret texts under names: the platform's credential service in
// the application, an in-memory map in tests. Nothing is ever kept in the
// clear instead.
//
// Every operation answers a Result. A missing value is no failure (read
// answers nothing, remove succeeds); a missing keyring is one, so that a
// caller can tell a signed-out user from a machine that cannot keep a
// session:
//   Unavailable  no credential service can be reached, or it has no
//                collection to keep values in
//   Permanent    the service refused (locked, or the user said no)
//   Transient    anything else; trying again may work
#include "core/utils/task.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error/result.h"

namespace qiro {

class SecureStore {
 public:
  virtual ~SecureStore() = default;
  // The value under `key`; nothing when there is none.
  virtual Task<Result<std::optional<std::string>>> read(std::string key) = 0;
  virtual Task<Result<>> write(std::string key, std::string value) = 0;
  // Removing an absent key succeeds.
  virtual Task<Result<>> remove(std::string key) = 0;
  // Removes every key of the list (credential services cannot list what an
  // application stored, so the caller names it). Every key is tried; the
  // first failure is answered at the end.
  virtual Task<Result<>> removeAll(std::vector<std::string> keys) = 0;
};

// How SecureStorageService reports a failure of the store: the store's error,
// unchanged, raised to the caller. Its message names the key and the
// operation, never the value.
class SecureStoreError : public std::runtime_error {
 public:
  explicit SecureStoreError(Error error) : std::runtime_error(error.message), error_(std::move(error)) {}
  const Error& error() const { return error_; }
  ErrorKind kind() const { return error_.kind; }

 private:
  Error error_;
};

}  // namespace qiro
