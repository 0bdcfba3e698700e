#pragma once
// The application's router: the page history that the root view's page stack
// shows. It starts at "/" and keeps a stack of pages, each the route table's
// answer for one location (route_table.h). Every navigation passes the
// redirect of redirects.h first (at most 5 redirects in a row; a sixth shows
// the error panel); the redirect is run again for the top location whenever
// the session state is emitted (`refresh`), so a sign-out anywhere private
// lands on /welcome without a screen asking for it.
//
// The view follows the signals: `stackReset` (go: the stack is now this one
// page), `pagePushed`, `pagePopped`. A view built later (or anew after
// maintenance) starts from `pages()`. Each page is a map:
//   key          unique per page (a number)
//   location     as navigated to; path: without query
//   source       the QML URL to build: the screen, the shared placeholder
//                while the screen's file does not exist, the not-found page,
//                or the error panel
//   properties   the screen's initial properties (path parameters, extras,
//                fixed flags); the placeholder gets `routePattern`, the
//                not-found page `location`
//   chromePath   the path the desktop sidebar selects; "" when the page is
//                not in the desktop chrome
//   animate      whether the page enters with a transition: false for a
//                section page on a wide window (>= 900 px)
//
// One router serves C++ and QML: appRouter(), which the QML singleton's
// create() answers. It has no default constructor, because QML would then
// build a router of its own, without the session, instead of asking create().
//
// All on the UI thread.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/network/completion.h"
#include "core/router/app_router.h"
#include "core/router/redirects.h"
#include "core/router/route_table.h"

class QQmlEngine;
class QJSEngine;

namespace qiro {

class AppRouter : public QObject, public Navigator {
  Q_OBJECT
  QML_NAMED_ELEMENT(Router)
  QML_SINGLETON
  Q_PROPERTY(QString currentLocation READ currentLocation NOTIFY locationChanged)
  Q_PROPERTY(QString currentPath READ currentPath NOTIFY locationChanged)
  Q_PROPERTY(int depth READ depth NOTIFY locationChanged)
  Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
  // On a narrow window a section page alone on the stack (opened from the
  // sidebar, which the narrow window no longer shows) has no page to go back
  // to: its way back is the user's home. That home's location then, else "".
  Q_PROPERTY(QString narrowWayHome READ narrowWayHome NOTIFY narrowWayHomeChanged)

 public:
  // The session state now; nothing when it cannot be read (then nothing is
  // redirected).
  using SessionReader = std::function<std::optional<router::SessionState>()>;

  // Most redirects followed in a row for one navigation.
  static constexpr int kRedirectLimit = 5;

  explicit AppRouter(SessionReader session, QObject* parent = nullptr);
  ~AppRouter() override;

  void go(const std::string& location, RouteExtra extra = {}) override;
  Task<QVariant> push(std::string location, RouteExtra extra = {}) override;
  void pop(QVariant result = {}) override;
  bool canPop() const override { return stack_.size() > 1; }

  // Runs the redirect again for the top location; goes there when it says
  // so. Called on every session-state emission; announces `refreshed`.
  Q_INVOKABLE void refresh();

  // For the views: the same as go/push/pop (a push's value is dropped).
  Q_INVOKABLE void goTo(const QString& location, const QVariant& extra = {});
  Q_INVOKABLE void pushTo(const QString& location, const QVariant& extra = {});
  Q_INVOKABLE void popPage(const QVariant& result = {}) { pop(result); }
  Q_INVOKABLE bool canPopPage() const { return canPop(); }
  // Goes to narrowWayHome; nothing when it is "".
  Q_INVOKABLE void goHome();
  // The stack, bottom first, as page maps.
  Q_INVOKABLE QVariantList pages() const;

  struct Page {
    std::uint64_t key = 0;
    router::ResolvedPage resolved;
    // What the push of this page awaits; a page that is dropped unpopped
    // (also with the router) completes it with nothing.
    OwnedCompletion<QVariant> popped;
  };
  const std::vector<Page>& stack() const { return stack_; }
  const Page& top() const { return stack_.back(); }

  QString currentLocation() const { return QString::fromStdString(top().resolved.location); }
  QString currentPath() const { return QString::fromStdString(top().resolved.path); }
  int depth() const { return static_cast<int>(stack_.size()); }
  qreal windowWidth() const { return windowWidth_; }
  QString narrowWayHome() const;
  void setWindowWidth(qreal width);

  // The view's page map of `page` (see above).
  QVariantMap pageMap(const Page& page) const;

  // The QML singleton: the application's router (appRouter()); views shown
  // without the application's services get one of their engine's own.
  static AppRouter* create(QQmlEngine* engine, QJSEngine* js);

 signals:
  void stackReset(const QVariantMap& page);
  void pagePushed(const QVariantMap& page);
  void pagePopped();
  void locationChanged();
  void windowWidthChanged();
  void narrowWayHomeChanged();
  // After every refresh (every session-state emission): views that show
  // session facts read them again.
  void refreshed();

 private:
  // The page of `location` after the redirects.
  Page pageFor(const std::string& location, const QVariant& extra);
  std::optional<router::SessionState> sessionState() const;

  SessionReader session_;
  std::vector<Page> stack_;
  std::uint64_t nextKey_ = 1;
  qreal windowWidth_ = 0;
  // The router's place as the navigator of the registry current at its
  // creation is an object that registry owns, so that it ends in the
  // registry's own teardown; `linked_` is false once it has ended (the
  // registry went first, or a later router took the place).
  ServiceRegistry* registry_;
  std::shared_ptr<bool> linked_;
};

namespace router {

// The QML file a resolved page is built from: the screen's own file when it
// exists in the application's resources (also found below the module's
// folder: qrc:/Qiro/Auth/WelcomeScreen.qml may live at
// qrc:/Qiro/Auth/presentation/welcome/WelcomeScreen.qml), else the shared
// placeholder; the not-found page and the error panel for those outcomes.
QString pageSource(const ResolvedPage& page);

inline constexpr const char* kPlaceholderSource = "qrc:/Qiro/Router/PlaceholderScreen.qml";
inline constexpr const char* kNotFoundSource = "qrc:/Qiro/Router/NotFoundPage.qml";
inline constexpr const char* kErrorPanelSource = "qrc:/Qiro/Router/RouteErrorPanel.qml";

// Width from which the window is wide: the sidebar shows and section pages
// enter without a transition.
inline constexpr double kWideBreakpoint = 900;
inline bool isWide(double windowWidth) { return windowWidth >= kWideBreakpoint; }

}  // namespace router

}  // namespace qiro
