/*
 * Turns key presses into digit and backspace signals: numpadKeyFor() classifies the press, and
 * keyPressEvent() accepts it before emitting or ignores it.
 */
#include "core/design/numpad_keys.h"

#include <QKeyEvent>

namespace qiro::design {

NumpadKey numpadKeyFor(int key, const QString& text) {
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) return {NumpadKeyAction::backspace, {}};
  // Compares with '0' to '9' directly, since QChar::isDigit() would also admit decimal digits of
  // other scripts.
  if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')) {
    return {NumpadKeyAction::digit, text};
  }
  return {NumpadKeyAction::none, {}};
}

NumpadKeyInput::NumpadKeyInput(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemIsFocusScope, false);
  setActiveFocusOnTab(false);
}

void NumpadKeyInput::keyPressEvent(QKeyEvent* event) {
  const NumpadKey k = numpadKeyFor(event->key(), event->text());
  switch (k.action) {
    case NumpadKeyAction::backspace:
      event->accept();
      emit backspace();
      return;
    case NumpadKeyAction::digit:
      event->accept();
      emit digit(k.digit);
      return;
    case NumpadKeyAction::none:
      // An ignored event is what Qt Quick offers to the parent item next.
      event->ignore();
      return;
  }
}

}  // namespace qiro::design
