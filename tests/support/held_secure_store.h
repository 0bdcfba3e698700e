#pragma once
// A secure store in memory whose reads wait for the test while `holding` is
// set, as the platform's credential service answers after a while:
// `release(i)` answers the i-th held read.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/network/completion.h"
#include "core/storage/secure/memory_secure_store.h"

namespace qiro::test {

class HeldSecureStore final : public SecureStore {
 public:
  explicit HeldSecureStore(std::shared_ptr<MemorySecureStore> inner) : inner_(std::move(inner)) {}
  Task<Result<std::optional<std::string>>> read(std::string key) override {
    if (holding) {
      Completion<bool> gate;
      held.push_back(gate);
      co_await gate;
    }
    co_return co_await inner_->read(std::move(key));
  }
  Task<Result<>> write(std::string key, std::string value) override {
    return inner_->write(std::move(key), std::move(value));
  }
  Task<Result<>> remove(std::string key) override { return inner_->remove(std::move(key)); }
  Task<Result<>> removeAll(std::vector<std::string> keys) override { return inner_->removeAll(std::move(keys)); }

  void release(std::size_t i) { held.at(i).set(true); }

  bool holding = false;
  std::vector<Completion<bool>> held;

 private:
  std::shared_ptr<MemorySecureStore> inner_;
};

}  // namespace qiro::test
