#pragma once
// The platform's credential service through QtKeychain (the Secret Service
// on Linux). Its plain-text fallback is always off.
//
// QtKeychain answers "no such entry" when the Secret Service has no
// collection to look in, and reports a bus without the service as a generic
// failure. So before each operation the store asks the Secret Service itself
// for its default collection (the bus starts the service on demand): no
// session bus, no service, or no default collection fails the operation with
// ErrorKind::Unavailable instead of answering "absent" or "removed". On KDE
// sessions QtKeychain keeps the values in KWallet, and the same rule holds
// there: no session bus, no KWallet daemon (a Plasma 5 or 6 session then
// falls back to the Secret Service, as QtKeychain does), a disabled one or
// one without a wallet is unavailable.
#include <QString>

#include "core/storage/secure/secure_store.h"

namespace qiro {

class KeychainSecureStore final : public SecureStore {
 public:
  static constexpr const char* kDefaultService = "Qiro";

  explicit KeychainSecureStore(QString service = QString::fromLatin1(kDefaultService));

  Task<Result<std::optional<std::string>>> read(std::string key) override;
  Task<Result<>> write(std::string key, std::string value) override;
  Task<Result<>> remove(std::string key) override;
  Task<Result<>> removeAll(std::vector<std::string> keys) override;

 private:
  Task<Result<>> removeOne(std::string key);
  QString service_;
};

}  // namespace qiro
