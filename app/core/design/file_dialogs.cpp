#include "core/design/file_dialogs.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "core/design/palette.h"
#include "core/design/snack_bar.h"
#include "core/design/texts.h"
#include "core/di/service_locator.h"

namespace qiro::design {

void FileDialogs::setImplementation(const QUrl& url) {
  if (implementation_ == url) return;
  implementation_ = url;
  emit implementationChanged();
}

std::pair<bool, QString> FileDialogs::loads(QQmlEngine* engine) {
  const auto key = std::make_pair(engine, implementation_);
  if (auto found = checked_.find(key); found != checked_.end()) return found->second;
  // Compiling resolves every import; nothing is instantiated.
  QQmlComponent component(engine, implementation_, QQmlComponent::PreferSynchronous);
  std::pair<bool, QString> result{!component.isError() && component.isReady(), component.errorString()};
  checked_.emplace(key, result);
  return result;
}

bool FileDialogs::open(QObject* dialog, QQuickItem* from) {
  QQmlEngine* engine = dialog ? qmlEngine(dialog) : nullptr;
  if (!engine && from) engine = qmlEngine(from);
  if (dialog && engine) {
    const auto [ok, why] = loads(engine);
    if (ok) return QMetaObject::invokeMethod(dialog, "open");
    qWarning().noquote() << "[FileDialogs] the file window cannot be built:" << why.trimmed();
  } else {
    qWarning() << "[FileDialogs] no dialog or no QML engine to open it in";
  }
  const Texts* texts = locate<Texts>();
  const Language language = texts && texts->language() == QStringLiteral("fr") ? Language::french : Language::english;
  SnackBar::show(from, designText("fileWindowFailed", language), QColor::fromRgba(palette::error));
  return false;
}

}  // namespace qiro::design
