#pragma once
// Whether the device can really reach the internet: false at once when every
// reported connection is `none`; otherwise a TCP connection to each probe
// endpoint in order, each with its own connect time-out (8 s for the
// connectivity state), the first that opens being closed at once. Both
// failing means unreachable. It never throws; a refused, unreachable or
// timed-out endpoint just moves on to the next. Time-outs run on
// qiro::clock().
#include <chrono>
#include <memory>
#include <vector>

#include "core/config/settings.h"
#include "core/sync/connectivity_source.h"
#include "core/utils/clock.h"
#include "core/utils/task.h"

namespace qiro {

class TcpConnector {
 public:
  virtual ~TcpConnector() = default;
  // True when a TCP connection to the endpoint opens within `timeout`; the
  // connection is closed at once. Never throws.
  virtual Task<bool> connect(ProbeEndpoint endpoint, Millis timeout) = 0;
};

// Plain QTcpSocket connections.
class QtTcpConnector final : public TcpConnector {
 public:
  Task<bool> connect(ProbeEndpoint endpoint, Millis timeout) override;
};

class ReachabilityProbe {
 public:
  static constexpr Millis kTimeout{8'000};

  // Without a connector, QtTcpConnector.
  explicit ReachabilityProbe(std::vector<ProbeEndpoint> endpoints, Millis timeout = kTimeout,
                             std::shared_ptr<TcpConnector> connector = nullptr);

  Task<bool> isReachable(ConnectionKinds kinds);
  // The TCP part alone.
  Task<bool> anyEndpointOpens();

  const std::vector<ProbeEndpoint>& endpoints() const { return endpoints_; }

 private:
  std::vector<ProbeEndpoint> endpoints_;
  Millis timeout_;
  std::shared_ptr<TcpConnector> connector_;
};

}  // namespace qiro
