// Entry point of the application library. The host executable loads
// data/app.so, resolves qiro_main and calls it once the engine exists.
#include <QDir>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>

#include "core/utils/log.h"
#include "qiro_entry.h"

namespace {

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
  return 0;
}
