// Entry point of the application library. The host executable loads
// data/app.so, resolves qiro_main and calls it once the engine exists.
#include <QDir>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>

#include <memory>

#include "core/di/ladder_flag.h"
#include "core/di/service_registry.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/logo_memory_cache.h"
#include "qiro_entry.h"

namespace {

// The application's services with the process's default instances, current
// for as long as the application's scene exists: real time, the boxes in the
// documents folder, a fresh ladder flag, the logo cache, and the language
// read from the `settings` box once it is open. The desktop has no crash
// reporter, and log lines go to the Qt debug stream.
class ApplicationServices final : public QObject {
 public:
  ApplicationServices() : installation_(registry_) {
    registry_.provide<qiro::Clock>(std::make_unique<qiro::SystemClock>());
    registry_.provide(std::make_unique<qiro::BoxStore>(qiro::defaultBoxDirectory()));
    registry_.provide(std::make_unique<qiro::LadderFlag>());
    registry_.provide(std::make_unique<qiro::LogoMemoryCache>());
    registry_.provide(std::make_unique<qiro::LanguageSources>(qiro::LanguageSources{
        .storedLocale = [] { return qiro::cache::settingIfOpen(qiro::cache::kLocale); },
        .platformLanguage = {},
    }));
  }

 private:
  qiro::ServiceRegistry registry_;
  qiro::ServiceRegistry::Installation installation_;
};

// Registers the typefaces bundled under assets/fonts; the application never
// downloads fonts at run time.
void loadBundledFonts(const QString& assetsPath) {
  const QDir dir(assetsPath + QStringLiteral("/fonts"));
  const auto files = dir.entryList({"*.ttf", "*.otf", "*.woff", "*.woff2"}, QDir::Files, QDir::Name);
  for (const QString& name : files) {
    if (QFontDatabase::addApplicationFont(dir.filePath(name)) < 0) {
      qiro::logLine("bootstrap", "font not loaded: " + name.toStdString());
    }
  }
}

}  // namespace

extern "C" Q_DECL_EXPORT int qiro_main(const QiroEntryContext* context) {
  if (!context || context->abiVersion != QIRO_ENTRY_ABI_VERSION || !context->engine ||
      !context->rootItem) {
    qiro::logLine("bootstrap", "entry point called with an unusable context");
    return 1;
  }
  auto services = std::make_unique<ApplicationServices>();
  loadBundledFonts(QString::fromUtf8(context->assetsPath ? context->assetsPath : ""));
  // The application's QML modules live in its resources.
  context->engine->addImportPath(QStringLiteral("qrc:/"));

  QQmlComponent component(context->engine, QUrl(QStringLiteral("qrc:/Qiro/App/Root.qml")));
  QObject* object = component.create();
  auto* root = qobject_cast<QQuickItem*>(object);
  if (!root) {
    qiro::logLine("bootstrap", "root view failed: " + component.errorString().toStdString());
    delete object;
    return 1;
  }
  root->setParent(context->rootItem);
  root->setParentItem(context->rootItem);
  // The view follows the window: the root fills the engine's view.
  QQmlProperty(root, QStringLiteral("anchors.fill")).write(QVariant::fromValue(context->rootItem));
  // The services go with the view, after the scene (children go in the order
  // they were added).
  services.release()->setParent(context->rootItem);
  return 0;
}
