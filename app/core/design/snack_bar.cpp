#include "core/design/snack_bar.h"

#include <QQuickWindow>

#include "core/design/palette.h"
#include "core/utils/log.h"

namespace qiro::design {

void SnackBarHost::setDisplayMillis(int ms) {
  if (ms == displayMillis_) return;
  displayMillis_ = ms;
  emit displayMillisChanged();
}

void SnackBarHost::enqueue(const QString& message, const QColor& background) {
  queue_.push_back({message, background.isValid() ? background : QColor::fromRgba(palette::darkRaised)});
  if (!current_) showNext();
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

bool SnackBar::show(QQuickItem* from, const QString& message, const QVariant& backgroundColor) {
  SnackBarHost* host = snackBarHostFor(from);
  if (!host) {
    logLine("SnackBar", "no snack-bar host for: " + message.toStdString());
    return false;
  }
  const QColor color = backgroundColor.canConvert<QColor>() ? backgroundColor.value<QColor>() : QColor();
  host->enqueue(message, color);
  return true;
}

}  // namespace qiro::design
