#pragma once
// The platform's connectivity monitor: the kinds of connection the device has
// now, and a call on every change. QNetworkInformation serves where Qt has a
// backend for the platform; elsewhere a fallback reports one connection of
// kind `other` and never changes, so the reachability probe alone decides.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace qiro {

enum class ConnectionKind { none, wifi, ethernet, mobile, vpn, bluetooth, other };
std::string_view toText(ConnectionKind kind);

using ConnectionKinds = std::vector<ConnectionKind>;

// True when every kind is `none`; an empty list counts as all none.
bool everyKindIsNone(const ConnectionKinds& kinds);

class ConnectivitySource {
 public:
  virtual ~ConnectivitySource() = default;
  // What the platform reports now. May throw.
  virtual ConnectionKinds current() = 0;
  // Called with the new kinds on every change the platform reports (on the
  // UI thread); an empty function stops the calls.
  virtual void setListener(std::function<void(const ConnectionKinds&)> listener) = 0;
};

// One connection of kind `other`, forever.
class FallbackConnectivitySource final : public ConnectivitySource {
 public:
  ConnectionKinds current() override { return {ConnectionKind::other}; }
  void setListener(std::function<void(const ConnectionKinds&)>) override {}
};

// QNetworkInformation's default backend when one loads, else the fallback;
// the backend is loaded on the source's first call, not when it is made.
std::shared_ptr<ConnectivitySource> makePlatformConnectivitySource();

}  // namespace qiro
