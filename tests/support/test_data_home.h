#pragma once
// Test programs keep what they write (the application's data folder, its
// temporary copies) in a data folder of their own, never in the user's:
// XDG_DATA_HOME names a fresh folder, removed when the program ends. The
// user's own folders are moved there too: a configuration folder of its own
// (XDG_CONFIG_HOME) names Documents and Download folders inside it, so a
// test that saves or exports a file (to the folder the application offers,
// created when missing) never writes into the real home's Documents. Called
// first in every test program, before anything asks for a folder; a test
// that needs another data folder sets its own.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace qiro::test {

inline void useOwnDataHome() {
  static const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qiro-test-data-XXXXXX"));
  if (!home.isValid()) qFatal("no temporary data folder for the tests: %s", qPrintable(home.errorString()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
  const QDir root(home.path());
  const QString config = root.filePath(QStringLiteral("config"));
  QFile userDirs(config + QStringLiteral("/user-dirs.dirs"));
  if (!root.mkpath(QStringLiteral("config")) || !userDirs.open(QIODevice::WriteOnly)) {
    qFatal("no configuration folder for the tests under %s", qPrintable(home.path()));
  }
  userDirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(root.filePath(QStringLiteral("user/Documents"))) +
                 "\"\nXDG_DOWNLOAD_DIR=\"" + QFile::encodeName(root.filePath(QStringLiteral("user/Downloads"))) +
                 "\"\n");
  userDirs.close();
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
}

}  // namespace qiro::test
