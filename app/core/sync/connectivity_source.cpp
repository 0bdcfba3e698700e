#include "core/sync/connectivity_source.h"

#include <QNetworkInformation>
#include <QObject>

#include <algorithm>

#include "core/utils/log.h"

namespace qiro {
namespace {

// Disconnected: no connection. Otherwise the transport medium; a medium Qt
// cannot name is `other`, which the probe then settles.
ConnectionKinds kindsOf(const QNetworkInformation& info) {
  if (info.reachability() == QNetworkInformation::Reachability::Disconnected) return {ConnectionKind::none};
  switch (info.transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: return {ConnectionKind::ethernet};
    case QNetworkInformation::TransportMedium::WiFi: return {ConnectionKind::wifi};
    case QNetworkInformation::TransportMedium::Cellular: return {ConnectionKind::mobile};
    case QNetworkInformation::TransportMedium::Bluetooth: return {ConnectionKind::bluetooth};
    default: return {ConnectionKind::other};
  }
}

class QtConnectivitySource final : public ConnectivitySource {
 public:
  explicit QtConnectivitySource(QNetworkInformation* info) : info_(info) {
    const auto changed = [this] {
      if (listener_) listener_(kindsOf(*info_));
    };
    QObject::connect(info_, &QNetworkInformation::reachabilityChanged, &context_, changed);
    QObject::connect(info_, &QNetworkInformation::transportMediumChanged, &context_, changed);
  }
  ConnectionKinds current() override { return kindsOf(*info_); }
  void setListener(std::function<void(const ConnectionKinds&)> listener) override { listener_ = std::move(listener); }

 private:
  QNetworkInformation* info_;
  QObject context_;  // the connections end with this source
  std::function<void(const ConnectionKinds&)> listener_;
};

// QNetworkInformation's default backend when one loads, else the fallback.
std::shared_ptr<ConnectivitySource> loadPlatformConnectivitySource() {
  // The backend is process-wide: loaded by the first source, shared by the
  // others (loading it again reads every backend plugin again).
  if ((QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend()) &&
      QNetworkInformation::instance()) {
    return std::make_shared<QtConnectivitySource>(QNetworkInformation::instance());
  }
  logLine("Connectivity", "no connectivity monitor on this platform; the reachability probe decides alone");
  return std::make_shared<FallbackConnectivitySource>();
}

// Opens the platform's monitor when it is first asked: loading the backend
// reads every network-information plug-in, which start-up does not need
// before the first frame.
class PlatformConnectivitySourceOnDemand final : public ConnectivitySource {
 public:
  ConnectionKinds current() override { return platform().current(); }
  void setListener(std::function<void(const ConnectionKinds&)> listener) override {
    platform().setListener(std::move(listener));
  }

 private:
  ConnectivitySource& platform() {
    if (!platform_) platform_ = loadPlatformConnectivitySource();
    return *platform_;
  }
  std::shared_ptr<ConnectivitySource> platform_;
};

}  // namespace

std::string_view toText(ConnectionKind kind) {
  switch (kind) {
    case ConnectionKind::none: return "none";
    case ConnectionKind::wifi: return "wifi";
    case ConnectionKind::ethernet: return "ethernet";
    case ConnectionKind::mobile: return "mobile";
    case ConnectionKind::vpn: return "vpn";
    case ConnectionKind::bluetooth: return "bluetooth";
    case ConnectionKind::other: return "other";
  }
  return "other";
}

bool everyKindIsNone(const ConnectionKinds& kinds) {
  return std::all_of(kinds.begin(), kinds.end(), [](ConnectionKind k) { return k == ConnectionKind::none; });
}

std::shared_ptr<ConnectivitySource> makePlatformConnectivitySource() {
  return std::make_shared<PlatformConnectivitySourceOnDemand>();
}

}  // namespace qiro
