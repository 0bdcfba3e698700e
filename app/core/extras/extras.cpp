#include "core/extras/extras.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>
#include <mutex>
#include <vector>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#endif

#include "core/utils/log.h"

namespace qiro::extras {

namespace extras_loader_detail {

constexpr std::string_view kExtrasTag = "extras";

QString moduleFileName() {
  return QStringLiteral("app_extras") +
#ifdef Q_OS_WIN
         QStringLiteral(".dll");
#else
         QStringLiteral(".so");
#endif
}

// Where the module may be, first found first: beside the object that holds
// this code (data/app.so in a bundle), in data/ beside the program, and in
// the build tree.
QStringList candidates() {
  QStringList paths;
#if __has_include(<dlfcn.h>)
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&candidates), &info) != 0 && info.dli_fname) {
    paths << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(moduleFileName());
  }
#endif
  if (QCoreApplication::instance()) {
    paths << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/") + moduleFileName());
  }
#ifdef QIRO_EXTRAS_BUILD_PATH
  paths << QStringLiteral(QIRO_EXTRAS_BUILD_PATH);
#endif
  paths.removeDuplicates();
  return paths;
}

// The modules loaded, held for the life of the process. A QLibrary that goes
// leaves its library loaded (only unload() unloads), so what a module made
// may live until the process ends.
void keepLoaded(std::unique_ptr<QLibrary> library) {
  static std::mutex guard;
  static std::vector<std::unique_ptr<QLibrary>> loaded;
  const std::lock_guard lock(guard);
  loaded.push_back(std::move(library));
}

}  // namespace extras_loader_detail

Extras* loadExtras(const QString& path, QString* error) {
  auto library = std::make_unique<QLibrary>(path);
  library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
  using Entry = Extras* (*)();
  auto entry = reinterpret_cast<Entry>(library->resolve("qiro_extras"));
  if (!entry) {
    if (error) *error = library->errorString();
    return nullptr;
  }
  extras_loader_detail::keepLoaded(std::move(library));
  return entry();
}

Extras* extras() {
  static Extras* loaded = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    QStringList reasons;
    for (const QString& path : extras_loader_detail::candidates()) {
      if (!QFileInfo::exists(path)) continue;
      QString error;
      loaded = loadExtras(path, &error);
      if (loaded) return;
      reasons << error;
    }
    logLine(extras_loader_detail::kExtrasTag,
            "the module " + extras_loader_detail::moduleFileName().toStdString() + " could not be loaded" +
                (reasons.isEmpty() ? std::string(" (not found)") : ": " + reasons.join(QStringLiteral("; ")).toStdString()));
  });
  return loaded;
}

}  // namespace qiro::extras
