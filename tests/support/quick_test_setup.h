#pragma once
// What every Qt Quick Test program does before its views load, as the
// application does: the bundled fonts are registered and the application's
// QML modules are found at qrc:/. The program defines QIRO_BUNDLE_DIR.
#include <QDir>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QString>

namespace qiro::test {

inline void loadBundledFonts() {
  const QDir fonts(QStringLiteral(QIRO_BUNDLE_DIR "/data/assets/fonts"));
  for (const QString& f : fonts.entryList(QDir::Files)) QFontDatabase::addApplicationFont(fonts.filePath(f));
}

inline void useApplicationModules(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/")); }

}  // namespace qiro::test
