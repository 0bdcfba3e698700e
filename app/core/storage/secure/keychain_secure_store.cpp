/*
 * Each public operation first asks over D-Bus whether a credential store can keep values now, and
 * only then runs a QtKeychain job and turns its outcome into a Result. In a KDE session the
 * question goes to KWallet, which can pass it on; otherwise the Secret Service answers it. The
 * steps are coroutines resumed by Qt signals, so they need a running event loop. Nothing is held
 * between the question and the job, so a store that goes away in between shows up as the job's own
 * error.
 */
#include "core/storage/secure/keychain_secure_store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QCoroSignal>

#include <memory>
#include <optional>
#include <qt6keychain/keychain.h>

namespace qiro {
namespace {

// A coroutine waiting for a job's signal can resume while the job is still emitting it. Deleting
// the job right there would destroy an object still on the call stack, so the deletion waits for
// the event loop.
struct DeleteLater {
  void operator()(QObject* o) const { o->deleteLater(); }
};
template <class J>
using JobPtr = std::unique_ptr<J, DeleteLater>;

template <class J>
JobPtr<J> makeJob(const QString& service, const std::string& key) {
  JobPtr<J> job(new J(service));
  // The JobPtr is the only owner: the error and the text are read after the job has finished, when
  // a job with auto-delete on would be on its way out already.
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(QString::fromStdString(key));
  return job;
}

// Starts the job from the event loop, so that a job failing at once still
// finds us waiting for its signal.
Task<> runJob(QKeychain::Job* job) {
  // The job is also the context of the queued call, so a job destroyed before its turn is never
  // started. The caller keeps the job alive until this task ends.
  QMetaObject::invokeMethod(job, [job] { job->start(); }, Qt::QueuedConnection);
  co_await qCoro(job, &QKeychain::Job::finished);
}

// The operation is a bare verb, because the text follows "cannot" or "could not": "read" and the
// key token give: read "token".
std::string describe(std::string_view operation, const std::string& key) {
  return std::string(operation) + " \"" + key + "\"";
}

// The error names the key and the operation, never the value.
Error errorOf(const QKeychain::Job& job, std::string_view operation) {
  const std::string detail = " (" + job.errorString().toStdString() + ")";
  const std::string what = describe(operation, job.key().toStdString());
  // An absent entry would fall into the default branch and become Transient, so read and removeOne
  // test for EntryNotFound before they come here.
  switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      return {ErrorKind::Unavailable, "No secure credential store is available on this system; cannot " + what + detail,
              std::nullopt};
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
      return {ErrorKind::Permanent, "The secure credential store refused to " + what + detail, std::nullopt};
    default:
      return {ErrorKind::Transient, "The secure credential store could not " + what + detail, std::nullopt};
  }
}

// QtKeychain prefers KWallet on KDE sessions; everywhere else it uses the
// Secret Service.
bool kdeSession() { return qgetenv("XDG_CURRENT_DESKTOP").toUpper().contains("KDE"); }

const QString kSecretsService = QStringLiteral("org.freedesktop.secrets");

// The KWallet daemons QtKeychain talks to, newest first, with their object paths.
struct KWalletDaemon {
  const char* service;
  const char* path;
};
// The order decides: kwalletDaemon returns the first match, so kwalletd6 wins where kwalletd5 can
// be started too.
constexpr KWalletDaemon kKWalletDaemons[] = {
    {"org.kde.kwalletd6", "/modules/kwalletd6"},
    {"org.kde.kwalletd5", "/modules/kwalletd5"},
    {"org.kde.kwalletd", "/modules/kwalletd"},
};

// A call on the bus, awaited; the reply or its error.
Task<QDBusMessage> callOnBus(QDBusConnection& bus, const QDBusMessage& call) {
  // Only references to the bus and the call are kept across the wait, so both must outlive this
  // task; the callers hold them in their own frames.
  QDBusPendingCallWatcher watcher(bus.asyncCall(call));
  if (!watcher.isFinished()) co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
  co_return watcher.reply();
}

// The KWallet daemon the session runs or can start; nullptr when none.
const KWalletDaemon* kwalletDaemon(QDBusConnection& bus) {
  QDBusConnectionInterface* names = bus.interface();
  if (!names) return nullptr;
  const QStringList startable = names->activatableServiceNames().value();
  for (const KWalletDaemon& daemon : kKWalletDaemons) {
    const QString service = QString::fromLatin1(daemon.service);
    // A daemon that is not running counts when the bus can start it, since the first method call
    // sent to it does so. The pointer leads into the constant table and stays valid.
    if (names->isServiceRegistered(service).value() || startable.contains(service)) return &daemon;
  }
  return nullptr;
}

// Whether KWallet can keep values now: a daemon that is enabled and has a
// wallet to keep them in. Without one, a Plasma 5 or 6 session falls back to
// the Secret Service (as QtKeychain does); an older KDE session has nothing.
Task<std::optional<Result<>>> kwalletReady(QDBusConnection& bus, const std::string& what) {
  // There are three outcomes: an empty optional leaves the decision to the Secret Service, a
  // failed Result ends the operation, and a successful one lets the job run.
  const KWalletDaemon* daemon = kwalletDaemon(bus);
  if (!daemon) {
    // With no daemon, "6" goes on to the Secret Service, while "4" or an unset variable ends as
    // Unavailable.
    const QByteArray version = qgetenv("KDE_SESSION_VERSION");
    if (version == "5" || version == "6") co_return std::nullopt;  // the Secret Service decides
    co_return fail(ErrorKind::Unavailable,
                   "No secure credential store is available: the session has no KWallet; cannot " + what);
  }
  const auto ask = [&](const char* method) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(daemon->service), QString::fromLatin1(daemon->path),
                                          QStringLiteral("org.kde.KWallet"), QString::fromLatin1(method));
  };
  const QDBusMessage isEnabled = ask("isEnabled");
  const QDBusMessage enabled = co_await callOnBus(bus, isEnabled);
  if (enabled.type() == QDBusMessage::ErrorMessage) {
    co_return fail(ErrorKind::Unavailable, "No secure credential store is available: KWallet did not answer (" +
                                               enabled.errorMessage().toStdString() + "); cannot " + what);
  }
  // A reply without arguments counts as disabled; testing for that first keeps front() off an
  // empty list.
  if (enabled.arguments().isEmpty() || !enabled.arguments().front().toBool()) {
    co_return fail(ErrorKind::Unavailable, "No secure credential store is available: KWallet is disabled; cannot " +
                                               what);
  }
  const QDBusMessage listWallets = ask("wallets");
  const QDBusMessage wallets = co_await callOnBus(bus, listWallets);
  if (wallets.type() == QDBusMessage::ErrorMessage || wallets.arguments().isEmpty() ||
      wallets.arguments().front().toStringList().isEmpty()) {
    co_return fail(ErrorKind::Unavailable,
                   "No secure credential store is available: KWallet has no wallet; cannot " + what);
  }
  co_return Result<>{};
}

// Whether the store can keep values now: a session bus; on KDE sessions a
// KWallet ready to keep them (above); else a service that answers for
// org.freedesktop.secrets with a default collection (the login keyring).
Task<Result<>> secretServiceReady(std::string_view operation, const std::string& key) {
  const std::string what = describe(operation, key);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    co_return fail(ErrorKind::Unavailable,
                   "No secure credential store is available: there is no D-Bus session; cannot " + what);
  }
  if (kdeSession()) {
    // A filled optional ends the question here, whether it holds success or failure. Only an empty
    // one goes on to the call below.
    if (std::optional<Result<>> wallet = co_await kwalletReady(bus, what)) co_return std::move(*wallet);
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kSecretsService, QStringLiteral("/org/freedesktop/secrets"),
                                                     QStringLiteral("org.freedesktop.Secret.Service"),
                                                     QStringLiteral("ReadAlias"));
  call << QStringLiteral("default");
  QDBusPendingCallWatcher watcher(bus.asyncCall(call));
  if (!watcher.isFinished()) co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
  const QDBusPendingReply<QDBusObjectPath> reply = watcher;
  if (reply.isError()) {
    const QDBusError error = reply.error();
    const std::string detail = " (" + error.message().toStdString() + ")";
    const QString name = error.name();
    // These errors mean that nobody owns the name and the bus cannot supply an owner. The last one
    // is compared by its name because QDBusError has no type for it.
    if (error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::NoServer ||
        error.type() == QDBusError::Disconnected ||
        name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")) {
      co_return fail(ErrorKind::Unavailable,
                     "No secure credential store is available: the session has no Secret Service; cannot " + what +
                         detail);
    }
    // The prefix covers a family of errors, such as Spawn.ExecFailed and Spawn.ChildExited.
    if (name.startsWith(QStringLiteral("org.freedesktop.DBus.Error.Spawn"))) {
      co_return fail(ErrorKind::Unavailable,
                     "No secure credential store is available: the Secret Service did not start; cannot " + what +
                         detail);
    }
    // Whatever is left, a reply that timed out for example, does not prove that the service is
    // missing, so it is Transient.
    co_return fail(ErrorKind::Transient, "The secure credential store could not " + what + detail);
  }
  // A successful reply can still mean that there is no store: the path "/" says that no collection
  // has this alias.
  if (reply.value().path() == QStringLiteral("/")) {
    co_return fail(ErrorKind::Unavailable,
                   "No secure credential store is available: the Secret Service has no login keyring; cannot " + what);
  }
  co_return Result<>{};
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : service_(std::move(service)) {}

// An absent key is a success that holds an empty optional, distinct from a stored empty string.
Task<Result<std::optional<std::string>>> KeychainSecureStore::read(std::string key) {
  if (auto ready = co_await secretServiceReady("read", key); !ready) co_return fail(ready.error());
  auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
  co_await runJob(job.get());
  if (job->error() == QKeychain::EntryNotFound) co_return std::optional<std::string>();
  if (job->error() != QKeychain::NoError) co_return fail(errorOf(*job, "read"));
  co_return std::optional<std::string>(job->textData().toStdString());
}

Task<Result<>> KeychainSecureStore::write(std::string key, std::string value) {
  if (auto ready = co_await secretServiceReady("write", key); !ready) co_return ready;
  auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
  // Values are text: they pass through QString as UTF-8 both here and in read, so bytes that are
  // not valid UTF-8 would not come back unchanged.
  job->setTextData(QString::fromStdString(value));
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError) co_return fail(errorOf(*job, "write"));
  co_return Result<>{};
}

Task<Result<>> KeychainSecureStore::remove(std::string key) {
  if (auto ready = co_await secretServiceReady("delete", key); !ready) co_return ready;
  co_return co_await removeOne(std::move(key));
}

// Expects the caller to have asked whether the store is ready. A key that is already absent counts
// as removed, so removing twice succeeds.
Task<Result<>> KeychainSecureStore::removeOne(std::string key) {
  auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
    co_return fail(errorOf(*job, "delete"));
  }
  co_return Result<>{};
}

Task<Result<>> KeychainSecureStore::removeAll(std::vector<std::string> keys) {
  if (keys.empty()) co_return Result<>{};
  // One question for the whole list: without a keyring every key would fail alike.
  if (auto ready = co_await secretServiceReady("delete", keys.front()); !ready) co_return ready;
  // A failure does not stop the loop, and removals already made stay. With keys a, b and c where b
  // and c fail, a is gone and the error for b is returned.
  std::optional<Error> first;
  for (auto& key : keys) {
    auto removed = co_await removeOne(std::move(key));
    if (!removed && !first) first = removed.error();
  }
  if (first) co_return fail(std::move(*first));
  co_return Result<>{};
}

}  // namespace qiro
