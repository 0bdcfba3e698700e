#pragma once
// The maintenance screen's health poll: one check at once, then one every
// 30 s on qiro::clock(), each a GET on the API base URL + "/health" with a
// client of its own (8 s connect and receive time-outs, no application
// headers). A 200 lowers the maintenance flag; anything else (another
// status, a time-out, no network) is silent and the next tick tries again.
// One check at a time: a tick or a press during a check is dropped. When the
// poller goes away (the screen is removed) its timer stops and an answer
// still in flight is ignored.
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include "core/utils/clock.h"
#include "core/utils/task.h"

namespace qiro {

class MaintenanceCubit;

class HealthPoller : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool checking READ isChecking NOTIFY checkingChanged)

 public:
  static constexpr Millis kPollInterval{30'000};
  static constexpr Millis kTimeout{8'000};

  // Answers whether the health endpoint said 200; may throw.
  using HealthCheck = std::function<Task<bool>()>;

  // For the views: the registry's maintenance flag and the real endpoint;
  // polling starts when the view is complete.
  explicit HealthPoller(QObject* parent = nullptr);
  // Starts polling at once.
  HealthPoller(MaintenanceCubit& cubit, HealthCheck check, QObject* parent = nullptr);
  ~HealthPoller() override;

  bool isChecking() const { return checking_; }
  // One health check now, unless one is in flight.
  Q_INVOKABLE void checkNow();

  void classBegin() override {}
  void componentComplete() override { start(); }

  // GET <API base URL>/health with a client of its own.
  static HealthCheck endpointCheck();

 signals:
  void checkingChanged();

 private:
  void start();
  Task<> check();
  void setChecking(bool checking);

  MaintenanceCubit* cubit_ = nullptr;
  HealthCheck healthCheck_;
  Timer timer_;
  bool checking_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro
