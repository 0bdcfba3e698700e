#pragma once
// The update check. The backend is asked for version information when the
// application starts and whenever it returns to the foreground; this build
// never reports an update, so the answer is always the no-update value and
// the gate always shows the application unchanged. The request is still
// made, so the backend sees it.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/network/http_client.h"
#include "core/utils/task.h"

class QQmlEngine;
class QJSEngine;

namespace qiro {

enum class UpdateLevel { none };

struct AppUpdateInfo {
  UpdateLevel level = UpdateLevel::none;
  std::string text;
  int number = 0;
  bool operator==(const AppUpdateInfo&) const = default;
};

inline const AppUpdateInfo kNoUpdate{};

// This build's number as CMake gave it.
std::string_view applicationBuildNumber();
// The trimmed text read as a whole number; 0 when missing or unreadable.
int parseBuildNumber(std::string_view text);

class AppUpdateService {
 public:
  static constexpr Millis kTimeout{8'000};

  // A client of its own on `baseUrl` (the API base URL by default), 8 s
  // connect and receive time-outs, no authentication or store headers. The
  // client (and the platform's network stack behind it) is made by the first
  // check, so that holding the service costs nothing before it.
  explicit AppUpdateService(std::string buildNumber = std::string(applicationBuildNumber()),
                            std::string baseUrl = {});

  // GET /app/version when the build number is 1 or more; never fails.
  Task<AppUpdateInfo> check();

 private:
  int buildNumber_;
  HttpClient::Options options_;
  std::shared_ptr<HttpClient> client_;
};

class AppUpdateCubit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool updateDue READ updateDue NOTIFY infoChanged)

 public:
  explicit AppUpdateCubit(AppUpdateService* service, QObject* parent = nullptr);

  const AppUpdateInfo& info() const { return info_; }
  bool updateDue() const { return info_.level != UpdateLevel::none; }

  // Asks the service and shows its answer; an equal answer changes nothing.
  Task<> check();
  // The same, started and left to run.
  Q_INVOKABLE void checkNow();

  static AppUpdateCubit* create(QQmlEngine* engine, QJSEngine* js);

 signals:
  void infoChanged();

 private:
  AppUpdateService* service_;
  AppUpdateInfo info_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~AppUpdateCubit() override { *alive_ = false; }
};

}  // namespace qiro
