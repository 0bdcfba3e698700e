// Entry point of the application library. The host executable loads
// data/app.so, resolves qiro_main and calls it once the engine exists.
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalBlocker>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/bloc/theme_cubit.h"
#include "core/di/ladder_flag.h"
#include "core/design/qt_translations.h"
#include "core/design/texts.h"
#include "core/di/service_registry.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/maintenance/maintenance_cubit.h"
#include "core/notifications/notification_service.h"
#include "core/preview/document_preview.h"
#include "core/router/app_router.h"
#include "core/shell/app_services.h"
#include "core/shell/first_frame.h"
#include "core/shell/foreground.h"
#include "core/shell/push_messages.h"
#include "core/di/service_locator.h"
#include "core/shell/startup.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/store_wipe.h"
#include "core/sync/background_sync.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/sync/sync_worker.h"
#include "core/update/app_update.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "core/utils/data_folder.h"
#include "core/utils/log.h"
#include "core/utils/logo_memory_cache.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "qiro_entry.h"

namespace {

// The application's services with the process's default instances, current
// for as long as the application's scene exists: real time, the boxes in the
// application data folder, a fresh ladder flag, the logo cache, the language read
// from the `settings` box once it is open, and the service locator. The
// desktop has no crash reporter, and log lines go to the Qt debug stream.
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
    locator_ = &registry_.provide(std::make_unique<qiro::ServiceLocator>(registry_));
  }
  ~ApplicationServices() override {
    // The shell's handlers go before the services they reach.
    push_.reset();
  }

  qiro::ServiceLocator& locator() { return *locator_; }

  // The app-wide state holders the root view binds to, the push-message
  // handler and the return-to-foreground actions. Runs once, after the
  // services were registered.
  void startShell() {
    auto& sl = *locator_;
    sl.get<qiro::ThemeCubit>();
    sl.get<qiro::LocaleCubit>();
    sl.get<qiro::design::Texts>();
    sl.get<qiro::MaintenanceCubit>();
    // Its first check waits for the first frame (see qiro_main).
    auto& update = sl.get<qiro::AppUpdateCubit>();
    // The signed-in user holder is made once the first frame is drawn (see
    // qiro_main): its reading of the secure store (and with it the first
    // connection to the session bus) is not needed by the splash screen's
    // first frame, and no screen asks for the user before the splash leaves.
    // The router the views use, tied to the launch decision: its redirects
    // run on every session state from now on.
    qiro::appRouter();

    qiro::PushActions actions;
    // The forced pull is started and not awaited: the message's handling
    // ends at once, and a failed run is reported as an uncaught error.
    actions.forcePull = [&sl](std::string storeId) -> qiro::Task<> {
      auto& pull = sl.get<qiro::InitialSyncService>();
      qiro::detach([](qiro::InitialSyncService& service, std::string id) -> qiro::Task<> {
        try {
          [[maybe_unused]] const bool wasEmpty = co_await service.runIfNeeded(std::move(id), true);
        } catch (const std::exception& e) {
          qiro::logLine("bootstrap", std::string("uncaught: ") + e.what());
        }
      }(pull, std::move(storeId)));
      co_return;
    };
    actions.backupPending = [&sl]() -> qiro::Task<> {
      co_await sl.get<qiro::SyncWorker>().backupPendingToRecovery();
    };
    actions.wipeStore = [&sl](std::string storeId) {
      return sl.get<qiro::AppDatabase>().storeWipe().wipeStoreData(std::move(storeId));
    };
    // Signing out clears the session and forgets the user's stores; the
    // profile refresh re-reads the user's permissions.
    actions.signOut = [&sl] { sl.get<qiro::auth::AuthBloc>().add(qiro::auth::AuthLogoutEvent{}); };
    actions.refreshProfile = [&sl] { sl.get<qiro::auth::AuthBloc>().add(qiro::auth::AuthRefreshProfileEvent{}); };
    push_ = std::make_unique<qiro::PushMessageHandler>(std::move(actions));
    qiro::LocalNotificationService::instance().initialize();
    QObject::connect(&qiro::NotificationService::instance(), &qiro::NotificationService::foregroundMessage, this,
                     [this](const qiro::Json& data) { push_->onForeground(data); });

    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                     [this, &update, &sl](Qt::ApplicationState state) {
      if (!foreground_.onState(state)) return;
      sl.get<qiro::auth::AuthBloc>().add(qiro::auth::AuthRefreshProfileEvent{});
      qiro::NotificationService::instance().refreshRegistrationOnResume();
      update.checkNow();
    });
  }

 private:
  qiro::ServiceRegistry registry_;
  qiro::ServiceRegistry::Installation installation_;
  qiro::ServiceLocator* locator_ = nullptr;
  std::unique_ptr<qiro::PushMessageHandler> push_;
  qiro::ForegroundReturns foreground_;
};

// The private files of an earlier build move from the documents folder into
// the data folder before anything opens them, and the temporary copies a
// crash left behind go. The host holds the data folder's lock meanwhile, so
// no other Qiro works on them.
void settleDataFolder() {
  qiro::clearTemporaryFiles();
  const std::filesystem::path from = qiro::earlierDataFolder();
  const std::filesystem::path to = qiro::applicationDataFolder();
  const qiro::MoveResult moved = qiro::movePrivateFiles(from, to);
  switch (moved.outcome) {
    case qiro::MoveOutcome::nothingToMove:
      break;
    case qiro::MoveOutcome::moved:
      qiro::logLine("bootstrap", "moved " + std::to_string(moved.files) + " private file(s) from " + from.string() +
                                     " to " + to.string());
      break;
    case qiro::MoveOutcome::oldFilesInUse:
    case qiro::MoveOutcome::targetHasData:
    case qiro::MoveOutcome::failed:
      qiro::logLine("bootstrap", "private files left in " + from.string() + ": " + moved.detail);
      break;
  }
}

// Shows the stand-alone screen of a start-up that cannot go on, in the
// user's stored language (else the device's). Nothing else runs.
QQuickItem* fatalStartupScreen(QQmlEngine* engine) {
  const auto strings = qiro::fatalStartupStrings();
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Qiro/App/FatalStartupScreen.qml")));
  QObject* object = component.createWithInitialProperties({
      {QStringLiteral("title"), QString::fromStdString(strings.couldNotStart())},
      {QStringLiteral("message"), QString::fromStdString(strings.storageUnavailable())},
      {QStringLiteral("retryLabel"), QString::fromStdString(strings.tryAgain())},
  });
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    qiro::logLine("bootstrap", "start-up screen failed: " + component.errorString().toStdString());
    delete object;
  }
  return item;
}

// The typefaces bundled under assets/fonts, in name order; the application
// never downloads fonts at run time. The suffixes are compared as they are:
// name patterns would be compiled into regular expressions first, which costs
// a millisecond before the first frame.
QStringList bundledFontFiles(const QString& assetsPath) {
  const QDir dir(assetsPath + QStringLiteral("/fonts"));
  static const QLatin1String kSuffixes[] = {QLatin1String(".ttf"), QLatin1String(".otf"), QLatin1String(".woff"),
                                            QLatin1String(".woff2")};
  QStringList files;
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    const bool font = std::any_of(std::begin(kSuffixes), std::end(kSuffixes), [&name](QLatin1String suffix) {
      return name.endsWith(suffix, Qt::CaseInsensitive);
    });
    if (font) files.push_back(dir.filePath(name));
  }
  return files;
}

void registerBundledFonts(const QStringList& files) {
  for (const QString& file : files) {
    if (QFontDatabase::addApplicationFont(file) < 0) {
      qiro::logLine("bootstrap", "font not loaded: " + QFileInfo(file).fileName().toStdString());
    }
  }
}

// The faces the first screen draws with (the splash screen and the fatal
// start-up screen: body text and bold headings). Registering a face costs a
// few milliseconds each, so the others wait until that screen is shown.
bool drawnByFirstScreen(const QString& file) {
  static const QStringList kFirstScreenFaces{QStringLiteral("Inter-Regular.otf"),
                                             QStringLiteral("Outfit_700Bold.ttf")};
  return kFirstScreenFaces.contains(QFileInfo(file).fileName());
}

}  // namespace

extern "C" Q_DECL_EXPORT int qiro_main(const QiroEntryContext* context) {
  if (!context || context->abiVersion != QIRO_ENTRY_ABI_VERSION || !context->engine ||
      !context->rootItem) {
    qiro::logLine("bootstrap", "entry point called with an unusable context");
    return 1;
  }
  // The host's platform services, each on its own; none stops start-up.
  qiro::registerPlugins(qiro::desktopPluginSlots());
  settleDataFolder();
  auto services = std::make_unique<ApplicationServices>();
  QStringList laterFonts = bundledFontFiles(QString::fromUtf8(context->assetsPath ? context->assetsPath : ""));
  QStringList firstFonts;
  for (auto it = laterFonts.begin(); it != laterFonts.end();) {
    if (drawnByFirstScreen(*it)) {
      firstFonts.push_back(*it);
      it = laterFonts.erase(it);
    } else {
      ++it;
    }
  }
  {
    // Nothing in the window shows text yet, so it need not hear that the
    // font database changed: told, it would lay out every text of the scene
    // built below a second time, with its fonts loaded again, at its first
    // frame.
    const QSignalBlocker quiet(qGuiApp);
    registerBundledFonts(firstFonts);
  }
  // The application's QML modules live in its resources.
  context->engine->addImportPath(QStringLiteral("qrc:/"));

  // Start-up in its fixed order: app_cache, the registrations; either
  // failing leaves only the fatal screen.
  QQuickItem* root = nullptr;
  if (qiro::prepareServices(services->locator(), qiro::initDependencies) == qiro::StartupOutcome::fatal) {
    // Nothing else starts: the screen gets every face at once.
    registerBundledFonts(laterFonts);
    root = fatalStartupScreen(context->engine);
    if (!root) return 1;
  } else {
    qiro::logLine("bootstrap", "Firebase skipped on desktop (Windows/Linux)");
    // What the first frame does not need waits until it is drawn: the other
    // typefaces, the update check (its client and the network stack), then
    // the upload worker, which starts before the queue release, whose reset
    // must reach an initialised worker (without a worker the release fails
    // and is tried again at the next start). The services outlive this work:
    // it goes with the root item, before them.
    qiro::runAfterFirstFrame(context->rootItem, [&sl = services->locator(), fonts = std::move(laterFonts)] {
      // The signed-in user is read from the secure store first, well before
      // the splash screen leaves for the first screen that asks for it.
      try {
        sl.get<qiro::auth::AuthBloc>();
      } catch (const std::exception& e) {
        qiro::logLine("bootstrap", std::string("authentication state unavailable: ") + e.what());
      }
      registerBundledFonts(fonts);
      sl.get<qiro::design::QtTranslations>();
      sl.get<qiro::AppUpdateCubit>().checkNow();
      try {
        sl.get<qiro::SyncWorker>().initialize();
        qiro::BackgroundSync::registerTask();
      } catch (const std::exception& e) {
        qiro::logLine("bootstrap", std::string("SyncWorker init failed: ") + e.what());
      }
      // Parked queue rows go back to pending once per build; not awaited.
      qiro::detach(qiro::releaseQueueAfterUpdate(std::string(qiro::applicationBuildNumber()),
                                                 [&sl] { return sl.get<qiro::SyncWorker>().forceRetryAll(); }));
    });
    services->startShell();
    // Printed documents open in the preview, over everything else.
    qiro::installDocumentPreview(*context->engine, *context->rootItem);
    QQmlComponent component(context->engine, QUrl(QStringLiteral("qrc:/Qiro/App/Root.qml")));
    QObject* object = component.create();
    root = qobject_cast<QQuickItem*>(object);
    if (!root) {
      qiro::logLine("bootstrap", "root view failed: " + component.errorString().toStdString());
      delete object;
      return 1;
    }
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
