/*
 * Pushes pages for the home screens and turns menu entries into the maps their views read. A push
 * runs as a detached coroutine that waits until the page closes and then calls the callback, so
 * the caller itself does not wait.
 */
#include "features/dashboard/presentation/more/home_navigation.h"

#include <QColor>
#include <QVariantMap>

#include <exception>

#include "core/design/icons.h"
#include "core/router/app_router.h"
#include "core/utils/task.h"

namespace qiro::dashboard {

namespace home_navigation_detail {

// Route, extra and callback are taken by value because the coroutine outlives the arguments of the
// call that started it.
Task<> pushAndWait(Navigator& nav, std::string route, QVariant extra, std::function<void()> onClosed) {
  co_await nav.push(std::move(route), std::move(extra));
  if (onClosed) onClosed();
}

}  // namespace home_navigation_detail

void pushHomeRoute(const std::string& route, const QVariant& extra, std::function<void()> onClosed) {
  Navigator* nav = ServiceRegistry::current().find<Navigator>();
  if (!nav) return;
  detach(home_navigation_detail::pushAndWait(*nav, route, extra, std::move(onClosed)));
}

QVariantList menuEntryMaps(const std::vector<MenuEntry>& entries) {
  QVariantList out;
  for (const MenuEntry& e : entries) {
    QVariantMap map;
    // The label is passed with its length, so it need not end in a null character.
    map.insert(QStringLiteral("labelKey"), QString::fromLatin1(e.labelKey.data(), qsizetype(e.labelKey.size())));
    map.insert(QStringLiteral("route"), QString::fromStdString(e.route));
    map.insert(QStringLiteral("glyph"), design::glyphText(e.icon));
    map.insert(QStringLiteral("colour"), QColor::fromRgba(e.colour));
    out.push_back(map);
  }
  return out;
}

}  // namespace qiro::dashboard
