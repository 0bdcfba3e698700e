/*
 * Checks how queue counts become a sync status, by handing counts to the cubit through a fake
 * source. The fake keeps the cubit's callback, so a test delivers counts when it likes, and
 * watches the subscription handle without owning it.
 */
#include <gtest/gtest.h>

#include "core/sync/sync_status_cubit.h"

namespace qiro {
namespace {

// Hands out a handle whose release the test can see.
struct FakeCounts {
  std::function<void(const SyncCounts&)> deliver;
  std::weak_ptr<int> handle;
  // The returned function writes into this object, so the fake must stay in place while the source
  // is in use.
  SyncCountsSource source() {
    return [this](std::function<void(const SyncCounts&)> onCounts) -> std::shared_ptr<void> {
      deliver = std::move(onCounts);
      auto h = std::make_shared<int>(0);
      handle = h;
      return h;
    };
  }
};

TEST(SyncStatusTest, CountsMapToIdlePendingOrFailed) {
  struct Case {
    SyncCounts counts;
    SyncStatusState state;
    SyncStatusCubit::Status status;
    qint64 count;
  };
  // Failures win over pending entries, and the count is then that of the failures: {3, 1} gives
  // Failed with 1, not 3 or 4.
  const Case cases[] = {
      {{0, 0}, SyncIdle{}, SyncStatusCubit::Status::Idle, 0},
      {{3, 0}, SyncPending{3}, SyncStatusCubit::Status::Pending, 3},
      {{3, 1}, SyncFailed{1}, SyncStatusCubit::Status::Failed, 1},
      {{0, 2}, SyncFailed{2}, SyncStatusCubit::Status::Failed, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.counts.pending) + "/" + std::to_string(c.counts.failed));
    EXPECT_EQ(syncStatusFor(c.counts), c.state);
    FakeCounts fake;
    SyncStatusCubit cubit(fake.source());
    fake.deliver(c.counts);
    EXPECT_EQ(cubit.state(), c.state);
    EXPECT_EQ(cubit.status(), c.status);
    EXPECT_EQ(cubit.count(), c.count);
  }
}

TEST(SyncStatusTest, FollowsTheQueueAndNotifiesOnlyChanges) {
  FakeCounts fake;
  SyncStatusCubit cubit(fake.source());
  int notified = 0;
  QObject::connect(&cubit, &SyncStatusCubit::stateChanged, [&] { ++notified; });
  ASSERT_TRUE(fake.deliver);  // subscribed at once
  EXPECT_EQ(cubit.state(), SyncStatusState(SyncIdle{}));

  // Zero counts equal the initial idle state, so nothing is notified.
  fake.deliver({0, 0});
  EXPECT_EQ(notified, 0);
  fake.deliver({2, 0});
  fake.deliver({2, 0});
  EXPECT_EQ(notified, 1);
  fake.deliver({5, 0});
  EXPECT_EQ(cubit.state(), SyncStatusState(SyncPending{5}));
  fake.deliver({5, 1});
  EXPECT_EQ(cubit.state(), SyncStatusState(SyncFailed{1}));
  // Five deliveries bring three changes: to 2 pending, to 5 pending and to 1 failed.
  EXPECT_EQ(notified, 3);

  cubit.close();
  // The weak pointer expires only if close gave up the last reference to the handle.
  EXPECT_TRUE(fake.handle.expired());
}

}  // namespace
}  // namespace qiro
