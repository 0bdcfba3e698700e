#pragma once
// Owns the engine and its view (the scene root that the application fills).
// Destroying it shuts the engine and the application down.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/error/result.h"
#include "engine/engine.h"

class QEvent;
class QQuickItem;
class QQuickWindow;

namespace qiro::host {

class ViewController : public QObject {
  Q_OBJECT
 public:
  // Creates the engine for `project` and a view of width × height; when
  // either cannot be made, engine() or view() is null and error() says why.
  ViewController(const EngineProject& project, const QString& baseDir, int width, int height);
  ~ViewController() override;

  Engine* engine() const { return engine_.get(); }
  QQuickItem* view() const { return view_; }
  const std::optional<Error>& error() const { return error_; }

  // Runs once after the engine has drawn its next frame.
  void SetNextFrameCallback(std::function<void()> callback);
  // Makes the engine draw a frame, also while its window is still hidden.
  void ForceRedraw();
  // The engine's first look at a top-level window event: true when it took it.
  bool HandleTopLevelWindowEvent(QEvent* event);

 private:
  void frameDrawn();
  QQuickWindow* window() const;

  std::unique_ptr<Engine> engine_;
  QQuickItem* view_ = nullptr;
  std::optional<Error> error_;
  std::vector<std::function<void()>> nextFrame_;
  QPointer<QQuickWindow> connectedWindow_;
};

}  // namespace qiro::host
