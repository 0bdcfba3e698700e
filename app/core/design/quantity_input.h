#pragma once
// The rules of the quantity sheet: a whole quantity typed or stepped between
// 0 and the stock ceiling. The field's text is the state; the value is that
// text trimmed and read as a whole number (0 when empty or unreadable).
// Setting a value clamps it to 0..ceiling and shows it as text (empty for 0).
// Typed text is filtered to digits, then a number above the ceiling becomes
// the ceiling and text that is no whole number keeps the previous text.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qiro::design {

class QuantityInput : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int ceiling READ ceiling WRITE setCeiling NOTIFY changed)
  Q_PROPERTY(bool service READ service WRITE setService NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(int value READ value NOTIFY changed)
  Q_PROPERTY(bool canDecrement READ canDecrement NOTIFY changed)
  Q_PROPERTY(bool canIncrement READ canIncrement NOTIFY changed)
  Q_PROPERTY(bool canApply READ canApply NOTIFY changed)
  Q_PROPERTY(bool atCeiling READ atCeiling NOTIFY changed)
  Q_PROPERTY(bool showStockHint READ showStockHint NOTIFY changed)
  Q_PROPERTY(bool showMax READ showMax NOTIFY changed)
  Q_PROPERTY(QVariantList quickSteps READ quickSteps NOTIFY changed)

 public:
  using QObject::QObject;

  // The quick-add chips, in order; each shows when the ceiling reaches it.
  static constexpr int kQuickSteps[] = {5, 10, 20, 50};

  int ceiling() const { return ceiling_; }
  void setCeiling(int ceiling);  // below 0 reads as 0
  bool service() const { return service_; }
  void setService(bool service);
  QString text() const { return text_; }
  int value() const { return readValue(text_); }

  bool canDecrement() const { return value() >= 1; }
  bool canIncrement() const { return value() < ceiling_; }
  bool canApply() const { return value() >= 1; }
  bool atCeiling() const { return value() >= ceiling_; }
  bool showStockHint() const { return !service_; }
  bool showMax() const { return !service_; }
  QVariantList quickSteps() const;

  // Starts with the current quantity (below 1: none yet, an empty field),
  // clamped to the ceiling.
  Q_INVOKABLE void start(int currentQuantity);
  Q_INVOKABLE void decrement() { setValue(static_cast<qint64>(value()) - 1); }
  Q_INVOKABLE void increment() { setValue(static_cast<qint64>(value()) + 1); }
  Q_INVOKABLE void add(int amount) { setValue(static_cast<qint64>(value()) + amount); }
  Q_INVOKABLE void fillToMax() { setValue(ceiling_); }
  // The field's new text after a keystroke; answers the text to show.
  Q_INVOKABLE QString edit(const QString& typed);
  // Enter in the field: the value when above 0, otherwise -1 (nothing).
  Q_INVOKABLE int submitValue() const { return value() > 0 ? value() : -1; }

  // The text trimmed, as a whole number; 0 when empty or unreadable.
  static int readValue(const QString& text);
  // The edit filter for the ceiling `max`, given the text before and after
  // an edit (after the digits-only filter).
  static QString limitEdit(const QString& before, const QString& after, int max);

 signals:
  void changed();

 private:
  void setValue(qint64 value);
  void setText(const QString& text);

  int ceiling_ = 0;
  bool service_ = false;
  QString text_;
};

}  // namespace qiro::design
