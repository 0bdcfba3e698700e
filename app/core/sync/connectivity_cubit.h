#pragma once
// The app-wide "is the backend likely reachable" state: true when the device
// has a connection and a probe connection to the internet opens.
//
// Starts true. start() asks the monitor once, probes and publishes the
// answer (that first probe schedules no retry), then listens to the monitor:
// each change that differs, element by element, from the previous change
// cancels the pending retry, probes and publishes; a probe that ends
// unreachable starts a 15 s retry (on qiro::clock()) that asks the monitor
// again and probes, and so on until a probe succeeds or a change arrives.
// A probe still running when a change arrives still publishes when it ends.
// close() stops the listening and the retry; nothing is published after it.
//
// The upload worker does not read this state; screens bind to `online`.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "core/sync/connectivity_source.h"
#include "core/sync/reachability_probe.h"
#include "core/utils/clock.h"

namespace qiro {

class ConnectivityCubit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The application's one ConnectivityCubit comes from the shell.")
  Q_PROPERTY(bool online READ state NOTIFY stateChanged)

 public:
  static constexpr Millis kRetryInterval{15'000};

  ConnectivityCubit(std::shared_ptr<ConnectivitySource> source, std::shared_ptr<ReachabilityProbe> probe,
                    QObject* parent = nullptr);
  ~ConnectivityCubit() override;

  bool state() const { return online_; }
  bool isClosed() const;

  // The first probe and the listening; not awaited by the caller.
  void start();
  void close();

 signals:
  void stateChanged(bool online);

 private:
  friend class ConnectivityRun;
  struct Core;
  void publish(bool online);

  bool online_ = true;
  std::shared_ptr<Core> core_;
};

// The application's holder: the platform's monitor and a probe of the
// configured endpoints (settings().probeEndpoints), not yet started.
std::unique_ptr<ConnectivityCubit> makeConnectivityCubit(QObject* parent = nullptr);

}  // namespace qiro
