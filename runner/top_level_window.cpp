/*
 * Holds a native Qt Quick window for an owner whose subclasses hook into its life. Open creates
 * the window and then calls HandleCreated; events reach the owner's HandleEvent before Qt handles
 * them. An accepted close leads, on a later turn of the event loop, to Teardown and, if asked for,
 * to the end of the application.
 */
#include "top_level_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QResizeEvent>
#include <QTimer>

namespace qiro::host {

namespace {
int g_liveWindows = 0;
}

// The native window: forwards its events to the owner before handling them,
// and reports when the user has closed it.
class TopLevelWindow::NativeWindow final : public QQuickWindow {
 public:
  explicit NativeWindow(TopLevelWindow* owner) : owner_(owner) {}
  void detach() { owner_ = nullptr; }

 protected:
  bool event(QEvent* e) override {
    if (owner_ && owner_->HandleEvent(e)) return true;
    const bool result = QQuickWindow::event(e);
    // Checked after the base class has handled the event, since a handler may refuse the close.
    if (e->type() == QEvent::Close && e->isAccepted() && owner_) {
      // Closed: the window is destroyed once this event has been handled.
      TopLevelWindow* owner = owner_;
      // The owner is left alone if the window was torn down in the meantime: self is then null or
      // its owner_ cleared.
      QTimer::singleShot(0, qApp, [owner, self = QPointer<NativeWindow>(this)] {
        if (self && self->owner_ == owner) owner->nativeWindowDestroyed();
      });
    }
    return result;
  }

 private:
  TopLevelWindow* owner_;
};

TopLevelWindow::TopLevelWindow() { ++g_liveWindows; }

TopLevelWindow::~TopLevelWindow() {
  --g_liveWindows;
  // In a destructor the virtual HandleTeardown resolves to this class's version, so HostWindow
  // calls Teardown from its own destructor.
  Teardown();
}

int TopLevelWindow::liveCount() { return g_liveWindows; }

bool TopLevelWindow::Open(const QString& title, WindowOrigin origin, WindowSize size) {
  Teardown();
  auto* window = new NativeWindow(this);
  window->setTitle(title);
  window->setGeometry(QRect(origin.x, origin.y, size.width, size.height));
  // Makes the platform window without showing it, so a failure is seen as a null handle.
  window->create();
  if (!window->handle()) {
    window->detach();
    delete window;
    return false;
  }
  window_ = window;
  return HandleCreated();
}

bool TopLevelWindow::ShowNormal() {
  if (!window_) return false;
  window_->showNormal();
  return true;
}

void TopLevelWindow::Teardown() {
  // Runs while window_ is still set, so an override can delete its content before the window goes.
  HandleTeardown();
  if (window_) {
    auto* window = static_cast<NativeWindow*>(window_);
    window->detach();
    window_ = nullptr;
    content_ = nullptr;
    window->deleteLater();
  }
}

void TopLevelWindow::AttachContent(QQuickItem* content) {
  content_ = content;
  if (!window_ || !content) return;
  content->setParentItem(window_->contentItem());
  const QRect bounds = ClientBounds();
  content->setPosition(QPointF(bounds.x(), bounds.y()));
  content->setSize(QSizeF(bounds.width(), bounds.height()));
  content->forceActiveFocus();
}

QRect TopLevelWindow::ClientBounds() const {
  return window_ ? QRect(QPoint(0, 0), window_->size()) : QRect();
}

bool TopLevelWindow::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      if (content_) {
        const QSize s = static_cast<QResizeEvent*>(event)->size();
        content_->setSize(QSizeF(s.width(), s.height()));
      }
      return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      if (content_) content_->forceActiveFocus();
      return false;
    default:
      return false;
  }
}

void TopLevelWindow::nativeWindowDestroyed() {
  Teardown();
  if (exitOnDestroy_) QCoreApplication::exit(0);
}

}  // namespace qiro::host
