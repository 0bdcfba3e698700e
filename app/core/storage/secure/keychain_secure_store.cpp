#include "core/storage/secure/keychain_secure_store.h"

#include <QMetaObject>
#include <QCoroSignal>

#include <memory>
#include <qt6keychain/keychain.h>

namespace qiro {
namespace {

struct DeleteLater {
  void operator()(QObject* o) const { o->deleteLater(); }
};
template <class J>
using JobPtr = std::unique_ptr<J, DeleteLater>;

template <class J>
JobPtr<J> makeJob(const QString& service, const std::string& key) {
  JobPtr<J> job(new J(service));
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(QString::fromStdString(key));
  return job;
}

// Starts the job from the event loop, so that a job failing at once still
// finds us waiting for its signal.
Task<> runJob(QKeychain::Job* job) {
  QMetaObject::invokeMethod(job, [job] { job->start(); }, Qt::QueuedConnection);
  co_await qCoro(job, &QKeychain::Job::finished);
}

// The error names the key and the operation, never the value.
SecureStoreError errorOf(const QKeychain::Job& job, std::string_view operation) {
  using Kind = SecureStoreError::Kind;
  const std::string detail = " (" + job.errorString().toStdString() + ")";
  const std::string what = std::string(operation) + " \"" + job.key().toStdString() + "\"";
  switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      return {Kind::Unavailable, "No secure credential store is available on this system; cannot " + what + detail};
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
      return {Kind::AccessDenied, "The secure credential store refused to " + what + detail};
    default:
      return {Kind::Failed, "The secure credential store could not " + what + detail};
  }
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : service_(std::move(service)) {}

Task<std::optional<std::string>> KeychainSecureStore::read(std::string key) {
  auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
  co_await runJob(job.get());
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) throw errorOf(*job, "read");
  co_return job->textData().toStdString();
}

Task<> KeychainSecureStore::write(std::string key, std::string value) {
  auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
  job->setTextData(QString::fromStdString(value));
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError) throw errorOf(*job, "write");
}

Task<> KeychainSecureStore::remove(std::string key) {
  auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) throw errorOf(*job, "delete");
}

Task<> KeychainSecureStore::removeAll(std::vector<std::string> keys) {
  std::optional<SecureStoreError> first;
  for (auto& key : keys) {
    try {
      co_await remove(std::move(key));
    } catch (const SecureStoreError& e) {
      if (!first) first = e;
    }
  }
  if (first) throw *first;
}

}  // namespace qiro
