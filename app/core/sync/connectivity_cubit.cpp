/*
 * Keeps one online flag up to date from asynchronous probes. ConnectivityRun works on the shared
 * Core and not on the QObject, so a probe can end after the holder is gone; publish is its way
 * back, and closed is checked after the wait, before that call. init awaits the first probe and
 * then installs the listener, after which probes start from a monitor change or the retry timer.
 */
#include "core/sync/connectivity_cubit.h"

namespace qiro {

// What the running probes share with the holder; it outlives the holder
// while a probe is in flight, and `closed` tells that probe to stay quiet.
struct ConnectivityCubit::Core {
  std::shared_ptr<ConnectivitySource> source;
  std::shared_ptr<ReachabilityProbe> probe;
  std::function<void(bool)> publish;
  bool closed = false;
  Timer retry;  // the retry started last
  // Empty until the listener's first call. The kinds used by the first probe are not stored, so a
  // first report equal to them still starts a probe.
  std::optional<ConnectionKinds> lastChange;
};

namespace {

// The monitor's answer; a monitor that fails leaves the decision to the probe.
ConnectionKinds currentKinds(ConnectivitySource& source) {
  try {
    return source.current();
  } catch (...) {
    return {ConnectionKind::other};
  }
}

}  // namespace

class ConnectivityRun {
 public:
  using Core = ConnectivityCubit::Core;

  static Task<> probe(std::shared_ptr<Core> core, ConnectionKinds kinds, bool retryWhenUnreachable) {
    const std::shared_ptr<ReachabilityProbe> probe = core->probe;
    const bool reachable = co_await probe->isReachable(std::move(kinds));
    if (core->closed) co_return;
    core->publish(reachable);
    if (!reachable && retryWhenUnreachable) scheduleRetry(core);
  }

  static void scheduleRetry(const std::shared_ptr<Core>& core) {
    std::weak_ptr<Core> weak = core;
    core->retry = clock().singleShot(ConnectivityCubit::kRetryInterval, [weak] {
      const std::shared_ptr<Core> c = weak.lock();
      if (!c || c->closed) return;
      detach(probe(c, currentKinds(*c->source), true));
    });
  }

  static Task<> init(std::shared_ptr<Core> core) {
    co_await probe(core, currentKinds(*core->source), false);
    if (core->closed) co_return;
    // Core owns the source, which holds this listener: a strong pointer here would close a cycle
    // and keep both alive until the listener is replaced.
    std::weak_ptr<Core> weak = core;
    core->source->setListener([weak](const ConnectionKinds& kinds) {
      const std::shared_ptr<Core> c = weak.lock();
      if (!c || c->closed) return;
      if (c->lastChange && *c->lastChange == kinds) return;
      c->lastChange = kinds;
      c->retry.cancel();
      detach(probe(c, kinds, true));
    });
  }
};

ConnectivityCubit::ConnectivityCubit(std::shared_ptr<ConnectivitySource> source,
                                     std::shared_ptr<ReachabilityProbe> probe, QObject* parent)
    : QObject(parent), core_(std::make_shared<Core>()) {
  core_->source = std::move(source);
  core_->probe = std::move(probe);
  core_->publish = [this](bool online) { publish(online); };
}

ConnectivityCubit::~ConnectivityCubit() { close(); }

bool ConnectivityCubit::isClosed() const { return core_->closed; }

void ConnectivityCubit::start() {
  if (core_->closed) return;
  detach(ConnectivityRun::init(core_));
}

void ConnectivityCubit::close() {
  if (core_->closed) return;
  // Set before the rest: a probe that resumes later leaves on seeing it, and so does not call
  // publish, which captures this and is emptied below.
  core_->closed = true;
  core_->retry.cancel();
  core_->source->setListener({});
  core_->publish = {};
}

std::unique_ptr<ConnectivityCubit> makeConnectivityCubit(QObject* parent) {
  return std::make_unique<ConnectivityCubit>(makePlatformConnectivitySource(),
                                             std::make_shared<ReachabilityProbe>(settings().probeEndpoints), parent);
}

void ConnectivityCubit::publish(bool online) {
  // An answer equal to the state stops here, so a first probe that finds the network emits
  // nothing, the flag having started true.
  if (online == online_) return;
  online_ = online;
  emit stateChanged(online_);
}

}  // namespace qiro
