#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

namespace qiro::host {

namespace {
constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";
constexpr int kAnswerMs = 3000;
// A start that finds the lock held while the holder is still opening its
// socket tries again for this long.
constexpr int kConnectTries = 10;
constexpr int kConnectPauseMs = 200;
}  // namespace

SingleInstance::SingleInstance(QString dataFolder, QString socketFolder) {
  if (dataFolder.isEmpty()) dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (socketFolder.isEmpty()) socketFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (socketFolder.isEmpty()) socketFolder = QDir::tempPath();
  // The data folder is private: made owner-only, as the application makes it.
  if (!dataFolder.isEmpty() && QDir().mkpath(dataFolder)) {
    QFile::setPermissions(dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QDir().mkpath(socketFolder);
  // Without a data folder (the platform names none) the boxes cannot open
  // either; the lock then stays in the runtime folder.
  if (dataFolder.isEmpty()) dataFolder = socketFolder;
  lockPath_ = QDir(dataFolder).filePath(QStringLiteral("instance.lock"));
  // Named after the data folder: socket paths are short (about 100 bytes),
  // a data folder's path need not be.
  const QByteArray key = QCryptographicHash::hash(QFileInfo(dataFolder).absoluteFilePath().toUtf8(),
                                                  QCryptographicHash::Sha256)
                             .toHex()
                             .left(16);
  socketPath_ = socketFolder + QStringLiteral("/qiro-") + QString::fromLatin1(key) + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim() {
  lock_ = std::make_unique<QLockFile>(lockPath_);
  // A lock whose process is gone is taken over (QLockFile checks the pid).
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    listen();
    return Role::first;
  }
  if (lock_->error() != QLockFile::LockFailedError) {
    // A folder that cannot hold the lock does not stop Qiro from starting.
    std::fprintf(stderr, "[host] instance lock unusable (%s); starting anyway\n", qPrintable(lockPath_));
    lock_.reset();
    return Role::first;
  }
  lock_.reset();
  return askHolderToRaise() ? Role::raised : Role::running;
}

void SingleInstance::listen() {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left by a process that died holding the (now stale) lock.
  QLocalServer::removeServer(socketPath_);
  if (!server_->listen(socketPath_)) {
    std::fprintf(stderr, "[host] instance socket unusable: %s\n", qPrintable(server_->errorString()));
    return;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        while (peer->canReadLine()) {
          if (peer->readLine() != QByteArray(kRaise)) continue;
          std::fprintf(stderr, "[host] a second start asked for the window\n");
          if (raise_) raise_();
          peer->write(kRaised);
          peer->flush();
        }
      });
    }
  });
}

bool SingleInstance::askHolderToRaise() {
  for (int attempt = 0; attempt < kConnectTries; ++attempt) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(kConnectPauseMs)) {
      socket.write(kRaise);
      if (!socket.waitForBytesWritten(kAnswerMs)) return false;
      while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerMs)) return false;
      }
      return socket.readLine() == QByteArray(kRaised);
    }
    QThread::msleep(kConnectPauseMs);
  }
  return false;
}

}  // namespace qiro::host
