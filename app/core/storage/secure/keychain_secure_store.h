#pragma once
// The platform's credential service through QtKeychain (the Secret Service
// on Linux). Its plain-text fallback is always off: with no service to
// reach, operations fail with SecureStoreError::Kind::Unavailable.
#include <QString>

#include "core/storage/secure/secure_store.h"

namespace qiro {

class KeychainSecureStore final : public SecureStore {
 public:
  static constexpr const char* kDefaultService = "Qiro";

  explicit KeychainSecureStore(QString service = QString::fromLatin1(kDefaultService));

  Task<std::optional<std::string>> read(std::string key) override;
  Task<> write(std::string key, std::string value) override;
  Task<> remove(std::string key) override;
  Task<> removeAll(std::vector<std::string> keys) override;

 private:
  QString service_;
};

}  // namespace qiro
