/*
 * Decides reachability by opening real TCP connections. The reported connection kinds can only
 * settle a "no"; a "yes" needs an endpoint that opened, so the endpoints are tried one after
 * another and the first success ends the search. Each attempt folds socket signals and a timer
 * into one awaited bool.
 */
#include "core/sync/reachability_probe.h"

#include <QTcpSocket>

#include "core/network/completion.h"

namespace qiro {

Task<bool> QtTcpConnector::connect(ProbeEndpoint endpoint, Millis timeout) {
  // Deleted later, never inside one of its own signals.
  auto* socket = new QTcpSocket();
  // Success, error and time-out all report through this one completion, so the wait below ends on
  // whichever comes first.
  Completion<bool> opened;
  QObject::connect(socket, &QTcpSocket::connected, socket, [opened] { opened.set(true); });
  QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [opened] { opened.set(false); });
  Timer timer = clock().singleShot(timeout, [opened] { opened.set(false); });
  // Started only after the handlers and the timer are in place, so no early signal is missed.
  socket->connectToHost(QString::fromStdString(endpoint.host), endpoint.port);
  const bool ok = co_await opened;
  timer.cancel();
  socket->abort();
  socket->deleteLater();
  co_return ok;
}

ReachabilityProbe::ReachabilityProbe(std::vector<ProbeEndpoint> endpoints, Millis timeout,
                                     std::shared_ptr<TcpConnector> connector)
    : endpoints_(std::move(endpoints)),
      timeout_(timeout),
      connector_(connector ? std::move(connector) : std::make_shared<QtTcpConnector>()) {}

Task<bool> ReachabilityProbe::isReachable(ConnectionKinds kinds) {
  if (everyKindIsNone(kinds)) co_return false;
  co_return co_await anyEndpointOpens();
}

Task<bool> ReachabilityProbe::anyEndpointOpens() {
  // Copies: the probe may be replaced while an attempt runs.
  const std::vector<ProbeEndpoint> endpoints = endpoints_;
  const std::shared_ptr<TcpConnector> connector = connector_;
  const Millis timeout = timeout_;
  for (const ProbeEndpoint& endpoint : endpoints) {
    bool opened = false;
    // A connector that throws counts as an endpoint that did not open, and the loop goes on.
    try {
      opened = co_await connector->connect(endpoint, timeout);
    } catch (...) {
      opened = false;
    }
    if (opened) co_return true;
  }
  co_return false;
}

}  // namespace qiro
