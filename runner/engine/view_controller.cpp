/*
 * Builds the engine together with its root item and tells callers once when a frame has been
 * drawn. Callbacks wait in a list that frameDrawn empties, reached through the window's
 * frameSwapped signal or, while the window is not exposed, after an off-screen grab. The view must
 * already be in a window for either path to be set up.
 */
#include "engine/view_controller.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace qiro::host {

ViewController::ViewController(const EngineProject& project, const QString& baseDir, int width,
                               int height) {
  auto engine = Engine::Load(project, baseDir);
  if (!engine) {
    error_ = engine.error();
    return;
  }
  engine_ = std::move(*engine);
  auto* view = new QQuickItem();
  view->setSize(QSizeF(width, height));
  if (auto ran = engine_->Run(view); !ran) {
    error_ = ran.error();
    delete view;
    engine_.reset();
    return;
  }
  view_ = view;
}

ViewController::~ViewController() {
  if (connectedWindow_) disconnect(connectedWindow_, nullptr, this, nullptr);
  // The application's scene goes before the engine that built it.
  delete view_;
  view_ = nullptr;
  engine_.reset();
}

QQuickWindow* ViewController::window() const { return view_ ? view_->window() : nullptr; }

void ViewController::SetNextFrameCallback(std::function<void()> callback) {
  nextFrame_.push_back(std::move(callback));
  QQuickWindow* w = window();
  if (w && connectedWindow_ != w) {
    if (connectedWindow_) disconnect(connectedWindow_, nullptr, this, nullptr);
    connectedWindow_ = w;
    // Queued, so the callbacks run from this object's event loop even when a render thread emits
    // the signal.
    connect(w, &QQuickWindow::frameSwapped, this, &ViewController::frameDrawn, Qt::QueuedConnection);
  }
}

void ViewController::ForceRedraw() {
  QQuickWindow* w = window();
  if (!w) return;
  if (w->isExposed()) {
    w->update();
    return;
  }
  // A hidden window draws nothing by itself: draw the frame off screen so
  // that the window can be shown with its content already drawn.
  QPointer<QQuickWindow> guard(w);
  // With this as context the timer call is dropped if the controller goes first; guard covers the
  // window going first.
  QTimer::singleShot(0, this, [this, guard] {
    if (!guard) return;
    const QImage frame = guard->grabWindow();
    if (!frame.isNull()) frameDrawn();
  });
}

bool ViewController::HandleTopLevelWindowEvent(QEvent* event) {
  (void)event;
  return false;
}

void ViewController::frameDrawn() {
  // The list is taken out before the calls, so a callback that registers another leaves it for the
  // next frame.
  auto callbacks = std::move(nextFrame_);
  nextFrame_.clear();
  for (auto& cb : callbacks) cb();
}

}  // namespace qiro::host
