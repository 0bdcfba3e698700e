#pragma once
#include <string>

class QQmlEngine;

namespace qiro::host {

class Engine;

// What a platform plug-in receives when it registers with the engine: its
// own name and the engine through which it talks to the application.
class PluginRegistrar {
 public:
  PluginRegistrar(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
  std::string name_;
};

}  // namespace qiro::host
