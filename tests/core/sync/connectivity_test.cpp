/*
 * Checks how the app decides that it is online, from the raw network state to the emitted flag. A
 * source reports connection kinds, the cubit passes them to the probe, and the probe tries its
 * endpoints in turn through a connector until one opens; the cubit emits the answer when it
 * differs from its state. In the cubit's tests source, connector and clock are fakes, so a change,
 * a refusal or fifteen seconds happen on demand. Counting the fake connector's attempts shows when
 * a probe ran. Real sockets and the platform's own source get a test each.
 */
#include <gtest/gtest.h>

#include <QTcpServer>

#include <set>

#include "core/sync/connectivity_cubit.h"
#include "core/sync/reachability_probe.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using namespace std::chrono_literals;
using K = ConnectionKind;

class FakeSource : public ConnectivitySource {
 public:
  ConnectionKinds now{K::wifi};
  std::function<void(const ConnectionKinds&)> listener;
  ConnectionKinds current() override { return now; }
  void setListener(std::function<void(const ConnectionKinds&)> l) override { listener = std::move(l); }
  void change(ConnectionKinds kinds) {
    // Stored before the listener runs, so a listener that asks current() gets the new kinds.
    now = kinds;
    if (listener) listener(kinds);
  }
};

// Answers at once: the ports in `open` open, every other one is refused.
class FakeConnector : public TcpConnector {
 public:
  std::set<std::uint16_t> open;
  std::vector<std::uint16_t> attempts;
  std::vector<Millis> timeouts;
  // Ends without suspending, which is why tests can count attempts right after a change.
  Task<bool> connect(ProbeEndpoint endpoint, Millis timeout) override {
    attempts.push_back(endpoint.port);
    timeouts.push_back(timeout);
    co_return open.contains(endpoint.port);
  }
};

// The fake connector tells endpoints apart by port alone, so the ports must differ. A failed probe
// makes 2 attempts, the unit in which the cubit's tests count.
const std::vector<ProbeEndpoint> kEndpoints{{"192.0.2.1", 1}, {"192.0.2.2", 2}};

TEST(ReachabilityProbeTest, ProbesOnlyWithAConnectionAndStopsAtTheFirstThatOpens) {
  struct Case {
    const char* name;
    ConnectionKinds kinds;
    std::set<std::uint16_t> open;
    bool reachable;
    std::vector<std::uint16_t> attempts;
  };
  // A list counts as no connection if it is empty or holds nothing but none. Ports 1 and 2 are
  // open in those cases, so it is the kinds that prevent the attempts.
  const Case cases[] = {
      {"empty list counts as none", {}, {1, 2}, false, {}},
      {"only none", {K::none, K::none}, {1, 2}, false, {}},
      {"none beside wifi, both blocked", {K::none, K::wifi}, {}, false, {1, 2}},
      {"first endpoint opens", {K::mobile}, {1}, true, {1}},
      {"second endpoint opens", {K::ethernet}, {2}, true, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto connector = std::make_shared<FakeConnector>();
    connector->open = c.open;
    ReachabilityProbe probe(kEndpoints, ReachabilityProbe::kTimeout, connector);
    EXPECT_EQ(test::run(probe.isReachable(c.kinds)), c.reachable);
    EXPECT_EQ(connector->attempts, c.attempts);
    for (Millis t : connector->timeouts) EXPECT_EQ(t, 8s);
  }
}

TEST(ReachabilityProbeTest, RealConnectionsOpenOnAListenerAndFailOnAClosedPort) {
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const std::uint16_t closedPort = closed.serverPort();
  // Listening first yields a port number that the system had free; after the close nothing listens
  // there and a connect is refused.
  closed.close();
  QtTcpConnector connector;

  EXPECT_TRUE(test::run(connector.connect({"127.0.0.1", listener.serverPort()}, 8s)));
  EXPECT_FALSE(test::run(connector.connect({"127.0.0.1", closedPort}, 8s)));

  ReachabilityProbe probe({{"127.0.0.1", closedPort}, {"127.0.0.1", listener.serverPort()}});
  EXPECT_TRUE(test::run(probe.isReachable({K::wifi})));
}

TEST(ConnectivitySourceTest, ThePlatformSourceAlwaysAnswers) {
  const std::shared_ptr<ConnectivitySource> source = makePlatformConnectivitySource();
  ASSERT_NE(source, nullptr);
  // Whatever the machine has, the answer names at least one kind.
  EXPECT_FALSE(source->current().empty());
  // The fallback answers other and not none, so a probe given its answer still tries the
  // endpoints.
  EXPECT_EQ(FallbackConnectivitySource().current(), ConnectionKinds{K::other});
}

class ConnectivityCubitTest : public ::testing::Test {
 protected:
  ConnectivityCubitTest() : scoped(fake) {
    QObject::connect(&cubit, &ConnectivityCubit::stateChanged, [this](bool online) { emitted.push_back(online); });
  }
  void advance(Millis by) {
    fake.advance(by);
    test::drainEvents();
  }

  // The clock comes first: the cubit is built after the fake clock is in place and destroyed
  // before it goes.
  FakeClock fake;
  ScopedClock scoped;
  std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
  std::shared_ptr<FakeConnector> connector = std::make_shared<FakeConnector>();
  ConnectivityCubit cubit{source, std::make_shared<ReachabilityProbe>(kEndpoints, ReachabilityProbe::kTimeout, connector)};
  std::vector<bool> emitted;
};

TEST_F(ConnectivityCubitTest, StartingWithoutNetworkEmitsFalseOnceAndWaitsForAChange) {
  source->now = {K::none};
  EXPECT_TRUE(cubit.state());

  cubit.start();
  test::drainEvents();
  advance(60s);

  EXPECT_FALSE(cubit.state());
  EXPECT_EQ(emitted, std::vector<bool>{false});
  EXPECT_TRUE(connector->attempts.empty());
  // No timer either: without a connection nothing is retried until the source reports a change.
  EXPECT_EQ(fake.pendingTimers(), 0u);
}

TEST_F(ConnectivityCubitTest, WhileUnreachableAfterAChangeItProbesEveryFifteenSeconds) {
  source->now = {K::none};
  cubit.start();
  source->change({K::wifi});
  EXPECT_FALSE(cubit.state());
  EXPECT_EQ(connector->attempts.size(), 2u);

  advance(14'999ms);
  EXPECT_EQ(connector->attempts.size(), 2u);
  advance(1ms);
  EXPECT_EQ(connector->attempts.size(), 4u);
  advance(15s);
  EXPECT_EQ(connector->attempts.size(), 6u);
  EXPECT_FALSE(cubit.state());

  connector->open = {2};
  advance(15s);
  EXPECT_TRUE(cubit.state());
  EXPECT_EQ(connector->attempts.size(), 8u);
  advance(60s);
  EXPECT_EQ(connector->attempts.size(), 8u);
  // One false for the start and one true for the recovery; the failed probes in between repeat the
  // state and emit nothing.
  EXPECT_EQ(emitted, (std::vector<bool>{false, true}));
}

TEST_F(ConnectivityCubitTest, OnlyAChangeThatDiffersFromThePreviousOneProbes) {
  connector->open = {1};
  cubit.start();
  ASSERT_EQ(connector->attempts.size(), 1u);  // the first probe
  struct Step {
    ConnectionKinds kinds;
    std::size_t attempts;
  };
  const Step steps[] = {
      {{K::wifi}, 2},        // the first change always counts
      {{K::wifi}, 2},        // the same list again
      {{K::wifi, K::vpn}, 3},
      {{K::vpn, K::wifi}, 4},  // same kinds, other order
      {{K::vpn, K::wifi}, 4},
  };
  for (const Step& s : steps) {
    source->change(s.kinds);
    EXPECT_EQ(connector->attempts.size(), s.attempts);
  }
  EXPECT_TRUE(cubit.state());
  EXPECT_TRUE(emitted.empty());
}

TEST_F(ConnectivityCubitTest, AChangeReplacesThePendingRetry) {
  source->now = {K::none};
  cubit.start();
  source->change({K::wifi});  // t = 0: retry due at 15 s
  advance(10s);
  source->change({K::ethernet});  // t = 10 s: probes; retry due at 25 s
  EXPECT_EQ(connector->attempts.size(), 4u);
  // Now t = 15 s: a first retry left running would fire here and make it 6 attempts. Its
  // replacement fires at 25 s.
  advance(5s);
  EXPECT_EQ(connector->attempts.size(), 4u);
  advance(10s);
  EXPECT_EQ(connector->attempts.size(), 6u);
}

TEST_F(ConnectivityCubitTest, ClosingStopsProbesAndTimers) {
  source->now = {K::none};
  cubit.start();
  source->change({K::wifi});
  ASSERT_EQ(connector->attempts.size(), 2u);

  cubit.close();
  advance(60s);
  source->change({K::ethernet});

  EXPECT_TRUE(cubit.isClosed());
  EXPECT_EQ(connector->attempts.size(), 2u);
  EXPECT_EQ(fake.pendingTimers(), 0u);
}

}  // namespace
}  // namespace qiro
