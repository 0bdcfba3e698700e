#include "core/router/router.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "core/utils/log.h"

namespace qiro {

namespace {

// qrc:/Qiro/Auth/X.qml -> :/Qiro/Auth/X.qml
QString resourcePath(const QString& url) {
  return url.startsWith(QStringLiteral("qrc:")) ? url.mid(3) : url;
}

// The resource file of a screen URL, looked up once: the URL itself, else a
// file of the same name anywhere below the module's folder. Empty when the
// screen does not exist (yet).
QString existingScreen(const QString& url) {
  static QHash<QString, QString> found;
  if (const auto it = found.constFind(url); it != found.constEnd()) return *it;
  QString answer;
  const QString path = resourcePath(url);
  if (QFile::exists(path)) {
    answer = url;
  } else {
    const QFileInfo info(path);
    QDirIterator it(info.path(), {info.fileName()}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext()) answer = QStringLiteral("qrc") + it.next();
  }
  // Only hits are kept: a module whose resources are registered later is
  // still found then.
  if (!answer.isEmpty()) found.insert(url, answer);
  return answer;
}

}  // namespace

namespace router {

QString pageSource(const ResolvedPage& page) {
  switch (page.outcome) {
    case ResolvedPage::Outcome::notFound:
      return QString::fromLatin1(kNotFoundSource);
    case ResolvedPage::Outcome::error:
      return QString::fromLatin1(kErrorPanelSource);
    case ResolvedPage::Outcome::screen:
      break;
  }
  const QString screen = existingScreen(QString::fromUtf8(page.route->screen.data(), page.route->screen.size()));
  return screen.isEmpty() ? QString::fromLatin1(kPlaceholderSource) : screen;
}

}  // namespace router

namespace router_link_detail {

// A router in force as the navigator, owned by the registry; an empty link
// leaves the place to no router.
struct NavigatorLink {
  NavigatorLink() = default;
  NavigatorLink(Navigator& navigator, ServiceRegistry& registry, std::shared_ptr<bool> isLinked)
      : linked(std::move(isLinked)) {
    guard.emplace(navigator, registry);
    *linked = true;
  }
  ~NavigatorLink() {
    if (linked) *linked = false;
  }
  NavigatorLink(const NavigatorLink&) = delete;
  NavigatorLink& operator=(const NavigatorLink&) = delete;

  std::shared_ptr<bool> linked;
  std::optional<ScopedService<Navigator>> guard;
};

}  // namespace router_link_detail

AppRouter::AppRouter(SessionReader session, QObject* parent)
    : QObject(parent),
      session_(std::move(session)),
      registry_(&ServiceRegistry::current()),
      linked_(std::make_shared<bool>(false)) {
  registry_->provide(std::make_unique<router_link_detail::NavigatorLink>(*this, *registry_, linked_));
  stack_.push_back(pageFor("/", {}));
  // The way home depends on the stack, the width and the user (the session).
  connect(this, &AppRouter::locationChanged, this, &AppRouter::narrowWayHomeChanged);
  connect(this, &AppRouter::windowWidthChanged, this, &AppRouter::narrowWayHomeChanged);
  connect(this, &AppRouter::refreshed, this, &AppRouter::narrowWayHomeChanged);
}

AppRouter::~AppRouter() {
  // Nobody navigates through a router that is going: its link goes first
  // when the registry still holds it. Pushes still waiting then complete
  // with nothing, top first, as after go().
  if (*linked_) registry_->provide(std::make_unique<router_link_detail::NavigatorLink>());
  std::vector<Page> pages = std::exchange(stack_, {});
  while (!pages.empty()) pages.pop_back();
}

std::optional<router::SessionState> AppRouter::sessionState() const {
  if (!session_) return std::nullopt;
  return session_();
}

AppRouter::Page AppRouter::pageFor(const std::string& location, const QVariant& extra) {
  Page page;
  page.key = nextKey_++;
  std::string target = location;
  const auto state = sessionState();
  for (int hops = 0;; ++hops) {
    const auto redirect = router::resolveAppRedirect(state, router::pathOf(target));
    if (!redirect || *redirect == target) break;
    if (hops == kRedirectLimit) {
      logLine("router", "too many redirects from " + location);
      page.resolved.outcome = router::ResolvedPage::Outcome::error;
      page.resolved.location = location;
      page.resolved.path = router::pathOf(location);
      page.resolved.error = "too many redirects";
      return page;
    }
    target = *redirect;
  }
  // A redirected navigation does not hand its extra to the other page.
  page.resolved = router::resolvePage(target, target == location ? extra : QVariant());
  if (page.resolved.outcome == router::ResolvedPage::Outcome::error) logLine("router", page.resolved.error);
  return page;
}

void AppRouter::go(const std::string& location, RouteExtra extra) {
  Page page = pageFor(location, extra);
  std::vector<Page> old = std::exchange(stack_, {});
  stack_.push_back(std::move(page));
  emit stackReset(pageMap(stack_.back()));
  emit locationChanged();
  // Pushes still waiting complete with nothing, top first, after the view
  // has its new page.
  for (auto it = old.rbegin(); it != old.rend(); ++it) it->popped.set(QVariant());
}

Task<QVariant> AppRouter::push(std::string location, RouteExtra extra) {
  Completion<QVariant> popped;
  {
    Page page = pageFor(location, extra);
    popped = page.popped.completion();
    stack_.push_back(std::move(page));
  }
  emit pagePushed(pageMap(stack_.back()));
  emit locationChanged();
  co_return co_await popped;
}

void AppRouter::pop(QVariant result) {
  if (stack_.size() <= 1) return;
  OwnedCompletion<QVariant> popped = std::move(stack_.back().popped);
  stack_.pop_back();
  emit pagePopped();
  emit locationChanged();
  popped.set(std::move(result));
}

QString AppRouter::narrowWayHome() const {
  if (stack_.size() != 1 || router::isWide(windowWidth_)) return {};
  const router::ResolvedPage& page = top().resolved;
  if (page.outcome != router::ResolvedPage::Outcome::screen || page.chromePath.empty()) return {};
  const std::string home = router::homeRouteForCurrentUser();
  if (page.path == home) return {};
  return QString::fromStdString(home);
}

void AppRouter::goHome() {
  const QString home = narrowWayHome();
  if (!home.isEmpty()) go(home.toStdString());
}

void AppRouter::refresh() {
  const std::string location = top().resolved.location;
  const auto redirect = router::resolveAppRedirect(sessionState(), router::pathOf(location));
  if (redirect && *redirect != location) go(*redirect);
  emit refreshed();
}

void AppRouter::goTo(const QString& location, const QVariant& extra) { go(location.toStdString(), extra); }

void AppRouter::pushTo(const QString& location, const QVariant& extra) { detach(push(location.toStdString(), extra)); }

QVariantList AppRouter::pages() const {
  QVariantList out;
  for (const Page& page : stack_) out.push_back(pageMap(page));
  return out;
}

void AppRouter::setWindowWidth(qreal width) {
  if (width == windowWidth_) return;
  windowWidth_ = width;
  emit windowWidthChanged();
}

QVariantMap AppRouter::pageMap(const Page& page) const {
  const router::ResolvedPage& r = page.resolved;
  QVariantMap properties = r.properties;
  const QString source = router::pageSource(r);
  if (r.outcome == router::ResolvedPage::Outcome::notFound) {
    properties.insert(QStringLiteral("location"), QString::fromStdString(r.location));
  } else if (source == QLatin1String(router::kPlaceholderSource)) {
    properties = {{QStringLiteral("routePattern"), QString::fromUtf8(r.route->pattern.data(), r.route->pattern.size())},
                  {QStringLiteral("location"), QString::fromStdString(r.location)}};
  }
  const bool section = r.route && r.route->kind == router::PageKind::section;
  return {
      {QStringLiteral("key"), QVariant::fromValue(static_cast<qulonglong>(page.key))},
      {QStringLiteral("location"), QString::fromStdString(r.location)},
      {QStringLiteral("path"), QString::fromStdString(r.path)},
      {QStringLiteral("source"), source},
      {QStringLiteral("properties"), properties},
      {QStringLiteral("chromePath"), QString::fromStdString(r.chromePath)},
      {QStringLiteral("animate"), !(section && router::isWide(windowWidth_))},
  };
}

}  // namespace qiro
