/*
 * Turns tabs, and line breaks in one-line fields, into spaces, and keeps a live editor to that
 * rule. The editor object filters its target's key presses, making Tab a focus move, and listens
 * to its text changes to run the same replacement on whatever arrives another way. Both hooks
 * belong to the current target and move with it.
 */
#include "core/design/field_text.h"

#include <QKeyEvent>
#include <QQuickItem>

#include <algorithm>

namespace qiro::design {

namespace {

bool isLineBreak(QChar c) {
  switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:  // next line
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
      return true;
    default:
      return false;
  }
}

}  // namespace

QString fieldText(const QString& text, bool multiLine) {
  const auto replaced = [multiLine](QChar c) { return c == u'\t' || (!multiLine && isLineBreak(c)); };
  // Text with nothing to replace is returned as it is, without building a copy.
  if (std::none_of(text.cbegin(), text.cend(), replaced)) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!replaced(c)) {
      out.append(c);
      continue;
    }
    out.append(u' ');
    // CR LF is one break.
    if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
  }
  return out;
}

QQuickItem* FieldEditing::target() const { return target_; }

void FieldEditing::setTarget(QQuickItem* target) {
  if (target == target_) return;
  if (target_) {
    target_->removeEventFilter(this);
    disconnect(target_, nullptr, this, nullptr);
  }
  target_ = target;
  if (target_) {
    target_->installEventFilter(this);
    // TextEdit and TextInput share the signal's name, not a class.
    connect(target_, SIGNAL(textChanged()), this, SLOT(targetTextChanged()));
  }
  emit targetChanged();
}

void FieldEditing::setMultiLine(bool multiLine) {
  if (multiLine == multiLine_) return;
  multiLine_ = multiLine;
  emit multiLineChanged();
}

bool FieldEditing::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Ctrl+Tab is neither forward nor back, so it goes on to the editor; Ctrl+Shift+Tab counts as
  // back.
  const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
  const bool back = key->key() == Qt::Key_Backtab ||
                    (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
  if (!forward && !back) return false;
  // Tab is taken here whether or not anything follows: it never types.
  QQuickItem* next = target_->nextItemInFocusChain(forward);
  if (next && next != target_) next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void FieldEditing::targetTextChanged() {
  // The remove and insert below change the text too and re-enter this slot; without the flag, the
  // emptied text would be reported as an edit.
  if (replacing_ || !target_ || !target_->hasActiveFocus()) return;
  const QString text = target_->property("text").toString();
  const QString kept = fieldText(text, multiLine_);
  if (kept != text) {
    const int cursor = target_->property("cursorPosition").toInt();
    // The cursor lands after the kept form of what preceded it: in a one-line field, "a\r\nb" with
    // the cursor at 3 becomes "a b" with it at 2.
    const int keptCursor = static_cast<int>(fieldText(text.left(cursor), multiLine_).size());
    // Edited in place rather than assigned, so that a binding the caller
    // set on the text stays in force.
    replacing_ = true;
    QMetaObject::invokeMethod(target_, "remove", Q_ARG(int, 0), Q_ARG(int, target_->property("length").toInt()));
    QMetaObject::invokeMethod(target_, "insert", Q_ARG(int, 0), Q_ARG(QString, kept));
    target_->setProperty("cursorPosition", keptCursor);
    replacing_ = false;
  }
  // Read back from the editor, so listeners get what it holds after any replacement.
  emit edited(target_->property("text").toString());
}

}  // namespace qiro::design
