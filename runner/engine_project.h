#pragma once
// What the host tells the engine about the application: where its library,
// assets and ICU data lie, and what to hand its entry point.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace qiro::host {

struct EngineProject {
  QString assetsPath;                 // relative to the executable's folder
  QString icuDataPath;                // relative to the executable's folder
  QString applicationLibraryPath;     // relative to the executable's folder
  std::string entryPointName;         // empty: the application's default entry point
  std::vector<std::string> entryPointArguments;  // UTF-8, without the program name
  std::int32_t engineOptions[2] = {0, 0};        // passed on as they are; 0 = default

  // The project for a data folder beside the executable: <data>/assets,
  // <data>/icudtl.dat and <data>/app.so.
  static EngineProject forDataFolder(const QString& dataFolder);
};

inline EngineProject EngineProject::forDataFolder(const QString& dataFolder) {
  EngineProject p;
  p.assetsPath = dataFolder + QStringLiteral("/assets");
  p.icuDataPath = dataFolder + QStringLiteral("/icudtl.dat");
  p.applicationLibraryPath = dataFolder + QStringLiteral("/app.so");
  return p;
}

}  // namespace qiro::host
