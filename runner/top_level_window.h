#pragma once
// A top-level window with a virtual handler per event, one child content
// that fills its client area, and an optional end of the event loop when it
// is destroyed. The host's main window derives from it.
#include <QRect>
#include <QString>

#include <cstdint>

class QEvent;
class QQuickItem;
class QQuickWindow;

namespace qiro::host {

struct WindowOrigin {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct WindowSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class TopLevelWindow {
 public:
  TopLevelWindow();
  virtual ~TopLevelWindow();
  TopLevelWindow(const TopLevelWindow&) = delete;
  TopLevelWindow& operator=(const TopLevelWindow&) = delete;

  // Creates the native window, hidden, at `origin` with `size` in logical
  // pixels (the platform applies the screen's scale factor). True when the
  // window exists and HandleCreated() agreed.
  bool Open(const QString& title, WindowOrigin origin, WindowSize size);
  // Shows the window in its normal state.
  bool ShowNormal();
  // Runs HandleTeardown() and destroys the native window, if any.
  void Teardown();
  // Makes `content` fill the client area and gives it the keyboard focus.
  void AttachContent(QQuickItem* content);
  QRect ClientBounds() const;
  void SetExitOnDestroy(bool exitOnDestroy) { exitOnDestroy_ = exitOnDestroy; }

  QQuickWindow* nativeWindow() const { return window_; }
  QQuickItem* content() const { return content_; }
  // Number of TopLevelWindow objects alive in the process.
  static int liveCount();

 protected:
  // Every event of the native window comes here first; true means handled.
  virtual bool HandleEvent(QEvent* event);
  virtual bool HandleCreated() { return true; }
  virtual void HandleTeardown() {}

 private:
  class NativeWindow;
  friend class NativeWindow;
  void nativeWindowDestroyed();

  bool exitOnDestroy_ = false;
  QQuickWindow* window_ = nullptr;
  QQuickItem* content_ = nullptr;
};

}  // namespace qiro::host
