#pragma once
// The PIN pad's physical keyboard: Backspace and Delete erase; a key press
// that produces exactly one decimal digit ("0" to "9") types it, so Shift
// with a digit key (which produces a symbol), letters and Enter do nothing.
// Presses and auto-repeats count; releases do not. Keys it does not use pass
// on to the items below it.
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

namespace qiro::design {

enum class NumpadKeyAction { none, digit, backspace };

struct NumpadKey {
  NumpadKeyAction action;
  QString digit;  // the digit typed, for NumpadKeyAction::digit
};

// What a key press does on the pad: `key` is the Qt key, `text` what it types.
NumpadKey numpadKeyFor(int key, const QString& text);

// An invisible item that takes keyboard focus for the pad.
class NumpadKeyInput : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit NumpadKeyInput(QQuickItem* parent = nullptr);

 signals:
  void digit(const QString& digit);
  void backspace();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace qiro::design
