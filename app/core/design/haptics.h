#pragma once
// Haptic feedback: light impact (taps, links, picks, PIN digits), medium
// (a form submitted, a store chosen), heavy (a PIN refused, a failure on a PIN
// screen, a required choice missing) and the selection click (backspace).
// Desktops have no haptic engine: the process-wide service does nothing
// there. Tests install a RecordingHaptics with ScopedHaptics.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qiro::design {

enum class HapticKind { light, medium, heavy, selection };

class HapticFeedback {
 public:
  virtual ~HapticFeedback() = default;
  virtual void perform(HapticKind kind) = 0;
};

// The desktop: no haptic engine, nothing happens.
class DesktopHaptics final : public HapticFeedback {
 public:
  void perform(HapticKind) override {}
};

// Keeps every request in order.
class RecordingHaptics final : public HapticFeedback {
 public:
  void perform(HapticKind kind) override { events.push_back(kind); }
  std::vector<HapticKind> events;
};

// The process-wide service: DesktopHaptics unless a test installed another.
HapticFeedback& haptics();

class ScopedHaptics {
 public:
  explicit ScopedHaptics(HapticFeedback& feedback);
  ~ScopedHaptics();
  ScopedHaptics(const ScopedHaptics&) = delete;
  ScopedHaptics& operator=(const ScopedHaptics&) = delete;

 private:
  HapticFeedback* previous_;
};

// The service for QML: `Haptics.light()`.
class Haptics : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static void light() { haptics().perform(HapticKind::light); }
  Q_INVOKABLE static void medium() { haptics().perform(HapticKind::medium); }
  Q_INVOKABLE static void heavy() { haptics().perform(HapticKind::heavy); }
  Q_INVOKABLE static void selection() { haptics().perform(HapticKind::selection); }
};

}  // namespace qiro::design
