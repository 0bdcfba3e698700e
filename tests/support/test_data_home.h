#pragma once
// Test programs keep what they write (the application's data folder, its
// temporary copies) in a data folder of their own, never in the user's:
// XDG_DATA_HOME names a fresh folder, removed when the program ends. Called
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
}

}  // namespace qiro::test
