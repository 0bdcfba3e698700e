/*
 * Queues short messages and shows them one at a time. A message goes from SnackBar::show through
 * the host lookup to enqueue, and showNext moves it from the queue into current_, whose change
 * signal makes views read the text and colour again. The timer set by showNext calls showNext in
 * turn, so the chain runs on until the queue is empty.
 */
#include "core/design/snack_bar.h"

#include <QQuickWindow>

#include "core/design/palette.h"
#include "core/utils/log.h"

namespace qiro::design {

void SnackBarHost::setDisplayMillis(int ms) {
  if (ms == displayMillis_) return;
  // A message already on screen keeps its time, because showNext reads this value when it sets the
  // timer.
  displayMillis_ = ms;
  emit displayMillisChanged();
}

QString SnackBarHost::language() const {
  return language_ == Language::french ? QStringLiteral("fr") : QStringLiteral("en");
}

void SnackBarHost::setLanguage(const QString& code) {
  const Language next = code.startsWith(QLatin1String("fr"), Qt::CaseInsensitive) ? Language::french : Language::english;
  if (next == language_) return;
  language_ = next;
  // The message property shares this signal, so a text on screen is read again in the new
  // language.
  emit currentChanged();
}

void SnackBarHost::enqueue(const SnackText& text, const QColor& background) {
  queue_.push_back({text, background.isValid() ? background : QColor::fromRgba(palette::darkRaised)});
  // While a message shows, its timer will reach the new entry; calling showNext here would cut
  // that message short.
  if (!current_) showNext();
}

void SnackBarHost::enqueue(const QString& message, const QColor& background) {
  enqueue(SnackText::plain(message), background);
}

void SnackBarHost::showNext() {
  if (queue_.empty()) {
    current_.reset();
    timer_.cancel();
    emit currentChanged();
    return;
  }
  current_ = std::move(queue_.front());
  queue_.pop_front();
  timer_ = clock().singleShot(Millis(displayMillis_), [this] { showNext(); });
  emit currentChanged();
}

namespace {
SnackBarHost* firstHostBelow(QQuickItem* item) {
  if (!item) return nullptr;
  if (auto* host = qobject_cast<SnackBarHost*>(item)) return host;
  // Depth first: a child's whole subtree is searched before its next sibling.
  const auto children = item->childItems();
  for (QQuickItem* child : children) {
    if (SnackBarHost* host = firstHostBelow(child)) return host;
  }
  return nullptr;
}
}  // namespace

SnackBarHost* snackBarHostFor(QQuickItem* from) {
  for (QQuickItem* p = from; p; p = p->parentItem()) {
    if (auto* host = qobject_cast<SnackBarHost*>(p)) return host;
  }
  if (from && from->window()) return firstHostBelow(from->window()->contentItem());
  return nullptr;
}

bool SnackBar::show(QQuickItem* from, const SnackText& message, const QColor& backgroundColor) {
  SnackBarHost* host = snackBarHostFor(from);
  if (!host) {
    logLine("SnackBar", "no snack-bar host for: " + message.in(Language::english).toStdString());
    return false;
  }
  host->enqueue(message, backgroundColor);
  return true;
}

bool SnackBar::show(QQuickItem* from, const QVariant& message, const QVariant& backgroundColor) {
  // A value that is no colour becomes an invalid QColor, which enqueue replaces with the neutral
  // background.
  const QColor color = backgroundColor.canConvert<QColor>() ? backgroundColor.value<QColor>() : QColor();
  if (message.metaType() == QMetaType::fromType<SnackText>()) return show(from, message.value<SnackText>(), color);
  return show(from, SnackText::plain(message.toString()), color);
}

SnackText SnackBar::key(const QString& key, const QStringList& args) {
  // The string view below points into these bytes, so they need a name that outlives the call.
  const QByteArray name = key.toUtf8();
  return SnackText::key(std::string_view(name.constData(), static_cast<std::size_t>(name.size())), args);
}

}  // namespace qiro::design
