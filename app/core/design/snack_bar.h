#pragma once
// Snack bars: short status messages at the bottom of the window. A
// SnackBarHost (placed once, around the application's content) shows one
// message at a time for 3 seconds; messages that arrive meanwhile wait in
// order and follow. `SnackBar.show(item, message, color)` hands a message to
// the host above `item` (or, for items outside it such as popups, the host
// of the item's window). Background: the given colour, or neutral #252540.
//
// A message is a SnackText (core/l10n/snack_text.h): the host shows it in
// its `language` and shows it again when the language changes, so a bar on
// screen at a switch reads in the new language.
#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <optional>

#include "core/l10n/snack_text.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"

namespace qiro::design {

using l10n::SnackText;

class SnackBarHost : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
  Q_PROPERTY(QString message READ message NOTIFY currentChanged)
  Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY currentChanged)
  Q_PROPERTY(int displayMillis READ displayMillis WRITE setDisplayMillis NOTIFY displayMillisChanged)
  // "fr" or "en" (any code starting with "fr" is French); the view binds it
  // to the user's language.
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY currentChanged)

 public:
  static constexpr int kDisplayMillis = 3000;

  using QQuickItem::QQuickItem;

  bool showing() const { return current_.has_value(); }
  QString message() const { return current_ ? current_->text.in(language_) : QString(); }
  QColor backgroundColor() const { return current_ ? current_->background : QColor(); }
  int displayMillis() const { return displayMillis_; }
  void setDisplayMillis(int ms);
  std::size_t waiting() const { return queue_.size(); }
  QString language() const;
  void setLanguage(const QString& code);

  // Shows the message now when nothing shows, else after those before it.
  // Invokable for the services that reach the host by its type name only.
  Q_INVOKABLE void enqueue(const qiro::l10n::SnackText& text, const QColor& background);
  // A text shown as it is, in every language.
  Q_INVOKABLE void enqueue(const QString& message, const QColor& background);

 signals:
  void currentChanged();
  void displayMillisChanged();

 private:
  struct Entry {
    SnackText text;
    QColor background;
  };
  void showNext();

  std::deque<Entry> queue_;
  std::optional<Entry> current_;
  int displayMillis_ = kDisplayMillis;
  Language language_ = deviceLanguage();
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
  // colour means the neutral background. `message` is a SnackText, or a
  // text shown as it is (a server's message).
  Q_INVOKABLE static bool show(QQuickItem* from, const QVariant& message, const QVariant& backgroundColor = {});
  static bool show(QQuickItem* from, const SnackText& message, const QColor& backgroundColor = {});
  // For the views: the table text under `key`, its %1, %2… taking `args`.
  Q_INVOKABLE static qiro::l10n::SnackText key(const QString& key, const QStringList& args = {});
};

}  // namespace qiro::design
