// The honest anchor of start-up: an application library for the same host
// as qiro_app (the same window, engine and first-frame hook) whose whole
// scene is a bare Qt Quick Controls page: a StackView holding a page with a
// button and a text field, in the Basic style the application uses. Any
// Controls application pays what this one pays before its first frame.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>

#include "qiro_entry.h"

extern "C" Q_DECL_EXPORT int qiro_main(const QiroEntryContext* context) {
  if (!context || context->abiVersion != QIRO_ENTRY_ABI_VERSION || !context->engine || !context->rootItem) return 1;
  context->engine->addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(context->engine, QUrl(QStringLiteral("qrc:/BenchAnchor/ControlsPage.qml")));
  auto* root = qobject_cast<QQuickItem*>(component.create());
  if (!root) return 1;
  root->setParent(context->rootItem);
  root->setParentItem(context->rootItem);
  QQmlProperty(root, QStringLiteral("anchors.fill")).write(QVariant::fromValue(context->rootItem));
  return 0;
}
