#pragma once
// Snack bars: short status messages at the bottom of the window. A
// SnackBarHost (placed once, around the application's content) shows one
// message at a time for 3 seconds; messages that arrive meanwhile wait in
// order and follow. `SnackBar.show(item, message, color)` hands a message to
// the host above `item` (or, for items outside it such as popups, the host
// of the item's window). Background: the given colour, or neutral #252540.
#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <optional>

#include "core/utils/clock.h"

namespace qiro::design {

class SnackBarHost : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
  Q_PROPERTY(QString message READ message NOTIFY currentChanged)
  Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY currentChanged)
  Q_PROPERTY(int displayMillis READ displayMillis WRITE setDisplayMillis NOTIFY displayMillisChanged)

 public:
  static constexpr int kDisplayMillis = 3000;

  using QQuickItem::QQuickItem;

  bool showing() const { return current_.has_value(); }
  QString message() const { return current_ ? current_->message : QString(); }
  QColor backgroundColor() const { return current_ ? current_->background : QColor(); }
  int displayMillis() const { return displayMillis_; }
  void setDisplayMillis(int ms);
  std::size_t waiting() const { return queue_.size(); }

  // Shows the message now when nothing shows, else after those before it.
  Q_INVOKABLE void enqueue(const QString& message, const QColor& background);

 signals:
  void currentChanged();
  void displayMillisChanged();

 private:
  struct Entry {
    QString message;
    QColor background;
  };
  void showNext();

  std::deque<Entry> queue_;
  std::optional<Entry> current_;
  int displayMillis_ = kDisplayMillis;
  Timer timer_;
};

// Finds the host for `from`: the nearest SnackBarHost above it, else the
// first one in its window; nullptr when there is none.
SnackBarHost* snackBarHostFor(QQuickItem* from);

class SnackBar : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // False (and a log line) when no host is found. An invalid or absent
  // colour means the neutral background.
  Q_INVOKABLE static bool show(QQuickItem* from, const QString& message, const QVariant& backgroundColor = {});
};

}  // namespace qiro::design
