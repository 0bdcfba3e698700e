#include "core/services/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

#include "core/di/service_registry.h"

namespace qiro {

void SystemClipboard::setText(const QString& text) {
  // A process without a GUI application has no clipboard to write to.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (QClipboard* board = QGuiApplication::clipboard()) board->setText(text);
}

Clipboard& clipboard() {
  return ServiceRegistry::current().findOrProvide<Clipboard>(
      [] { return std::unique_ptr<Clipboard>(std::make_unique<SystemClipboard>()); });
}

}  // namespace qiro
