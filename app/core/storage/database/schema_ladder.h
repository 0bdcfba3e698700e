#pragma once
// The additive upgrade ladder: 35 steps, each named by the version N it
// brings and run when the version being upgraded from is below N. Steps stand
// (and run) in the order of the list, which is not numeric. Every statement
// only adds (CREATE ... IF NOT EXISTS, ADD COLUMN, INSERT OR IGNORE) so the
// whole ladder is harmless to repeat.
#include <span>
#include <string_view>

namespace qiro::db {

struct LadderStatement {
  std::string_view sql;
  // The statement takes one bound value: the current time in epoch
  // milliseconds with zero milliseconds.
  bool bindsNowMillis = false;
};

struct LadderStep {
  int version;
  std::span<const LadderStatement> statements;
};

std::span<const LadderStep> additiveUpgradeSteps();

}  // namespace qiro::db
