#pragma once
// The engine: a QML engine that runs the application library. It loads
// app.so from the project's data folder, resolves the entry point and hands
// it the scene root and the entry-point arguments.
#include <QLibrary>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/error/result.h"
#include "engine/plugin_registrar.h"
#include "engine_project.h"

class QQmlEngine;
class QQuickItem;

namespace qiro::host {

class Engine {
 public:
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Loads the application library named by the project, resolved against
  // `baseDir` (the executable's folder). Fails with NotFound when the
  // library or its entry point cannot be found, Permanent when the library
  // does not load.
  static Result<std::unique_ptr<Engine>> Load(const EngineProject& project, const QString& baseDir);

  // Runs the application's entry point with `root` as the scene root.
  // Fails (Permanent) when the application reports that it could not start.
  Result<> Run(QQuickItem* root);

  // One registrar per plug-in name, created on first request; the order of
  // first requests is kept.
  PluginRegistrar* GetRegistrarForPlugin(const std::string& pluginName);
  const std::vector<std::string>& registrationOrder() const { return order_; }

  QQmlEngine* qmlEngine() const { return qml_.get(); }
  void ReloadSystemFonts();

 private:
  Engine() = default;

  EngineProject project_;
  QString assetsDir_;
  std::unique_ptr<QLibrary> library_;
  void* entry_ = nullptr;
  std::unique_ptr<QQmlEngine> qml_;
  std::map<std::string, std::unique_ptr<PluginRegistrar>> registrars_;
  std::vector<std::string> order_;
};

}  // namespace qiro::host
