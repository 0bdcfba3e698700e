/*
 * Turns a project description into a running application: loads a shared library, looks up its
 * entry function and makes a QML engine for it to use. Load gives back either an engine with
 * library, entry pointer and QML engine all set, or an error. Run relies on that and checks none
 * of them again. Plug-in registrars are made separately, on request.
 */
#include "engine/engine.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickItem>

#include "qiro_entry.h"

#include <string>

namespace qiro::host {

namespace {
// With base /opt/qiro, data/app.so gives /opt/qiro/data/app.so, while /usr/lib/app.so comes back
// unchanged.
QString resolve(const QString& baseDir, const QString& path) {
  return QFileInfo(path).isAbsolute() ? path : QDir(baseDir).filePath(path);
}
}  // namespace

Engine::~Engine() {
  // The scene goes before the engine; the library stays loaded until the
  // process ends, since objects it created may still be deleted later.
  qml_.reset();
}

Result<std::unique_ptr<Engine>> Engine::Load(const EngineProject& project, const QString& baseDir) {
  // The constructor is private, so make_unique cannot be used here; an early return frees the
  // half-built engine.
  std::unique_ptr<Engine> engine(new Engine());
  engine->project_ = project;
  engine->assetsDir_ = QDir::cleanPath(resolve(baseDir, project.assetsPath));

  const QString libraryPath = resolve(baseDir, project.applicationLibraryPath);
  if (!QFileInfo::exists(libraryPath)) {
    return fail(ErrorKind::NotFound, "application library not found: " + libraryPath.toStdString());
  }
  engine->library_ = std::make_unique<QLibrary>(libraryPath);
  if (!engine->library_->load()) return fail(ErrorKind::Permanent, engine->library_->errorString().toStdString());
  const std::string entryName =
      project.entryPointName.empty() ? std::string(QIRO_DEFAULT_ENTRY_POINT) : project.entryPointName;
  engine->entry_ = reinterpret_cast<void*>(engine->library_->resolve(entryName.c_str()));
  if (!engine->entry_) return fail(ErrorKind::NotFound, "entry point not found: " + entryName);
  engine->qml_ = std::make_unique<QQmlEngine>();
  return engine;
}

Result<> Engine::Run(QQuickItem* root) {
  // The pointer array and the assets bytes are locals, so the context is good only until the entry
  // point returns. No null ends the array: argc is its only bound.
  std::vector<const char*> argv;
  argv.reserve(project_.entryPointArguments.size());
  for (const auto& a : project_.entryPointArguments) argv.push_back(a.c_str());
  const QByteArray assets = assetsDir_.toUtf8();

  QiroEntryContext context{};
  context.abiVersion = QIRO_ENTRY_ABI_VERSION;
  context.engine = qml_.get();
  context.rootItem = root;
  context.assetsPath = assets.constData();
  context.argc = static_cast<int>(argv.size());
  context.argv = argv.data();

  const int rc = reinterpret_cast<QiroEntryPoint>(entry_)(&context);
  if (rc != 0) return fail(ErrorKind::Permanent, "application entry point failed with " + std::to_string(rc));
  return {};
}

// Registrars are held through unique_ptr, so a returned pointer stays valid when later names are
// added.
PluginRegistrar* Engine::GetRegistrarForPlugin(const std::string& pluginName) {
  auto it = registrars_.find(pluginName);
  if (it == registrars_.end()) {
    it = registrars_.emplace(pluginName, std::make_unique<PluginRegistrar>(*this, pluginName)).first;
    order_.push_back(pluginName);
  }
  return it->second.get();
}

void Engine::ReloadSystemFonts() {
  // Nothing to reload here: Qt follows the platform's font configuration and
  // lays text out again by itself when it changes.
}

}  // namespace qiro::host
