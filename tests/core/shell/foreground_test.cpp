/*
 * Feeds sequences of application states to a fresh ForegroundReturns each and counts how often it
 * reports a return.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/shell/foreground.h"

namespace qiro {
namespace {

// Two activations in a row give 0, since a return needs another state between them. Suspended and
// Hidden both serve as such a state, hence 2 in the last case.
TEST(ForegroundReturns, OnlyActivationsAfterTheFirstCount) {
  struct Case {
    std::vector<Qt::ApplicationState> states;
    int returns;
  };
  const Case cases[] = {
      {{Qt::ApplicationInactive, Qt::ApplicationActive}, 0},
      {{Qt::ApplicationActive, Qt::ApplicationInactive, Qt::ApplicationActive}, 1},
      {{Qt::ApplicationActive, Qt::ApplicationActive}, 0},
      {{Qt::ApplicationActive, Qt::ApplicationSuspended, Qt::ApplicationActive, Qt::ApplicationHidden,
        Qt::ApplicationActive},
       2},
  };
  for (const Case& c : cases) {
    ForegroundReturns watcher;
    int returns = 0;
    for (auto state : c.states) returns += watcher.onState(state) ? 1 : 0;
    EXPECT_EQ(returns, c.returns);
  }
}

}  // namespace
}  // namespace qiro
