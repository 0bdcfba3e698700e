/*
 * Checks the job model's arithmetic, display title, closed state and amount parsing on plain
 * in-memory values, with no database. The tests walk tables of cases, and those about a job fill a
 * fresh JobModel for each row, so no row can affect the next.
 */
#include <gtest/gtest.h>

#include "features/services/domain/job_model.h"

namespace qiro::services {
namespace {

JobItemModel line(std::int64_t quantity, std::int64_t unitPrice) {
  return JobItemModel{.quantity = quantity, .unitPrice = unitPrice, .totalPrice = quantity * unitPrice};
}

TEST(JobModelTest, AmountsKeepTheirClamps) {
  struct Case {
    const char* name;
    std::vector<JobItemModel> items;
    std::int64_t discount;
    std::int64_t paid;
    std::int64_t itemsTotal, total, balance;
  };
  // 3 × 1500 + 2000 gives 6500, and a discount of 1000 leaves 5500. Paying 5000 leaves 500, while
  // paying 6000 leaves 0, not -500. A discount of -500 counts as 0 instead of raising the total.
  // The items total itself has no floor: -3000 + 1000 stays -2000, and the clamp to 0 comes in
  // total().
  const Case cases[] = {
      {"discount and two payments", {line(3, 1500), line(1, 2000)}, 1000, 5000, 6500, 5500, 500},
      {"paid above the total", {line(3, 1500), line(1, 2000)}, 1000, 6000, 6500, 5500, 0},
      {"discount above the items", {line(3, 1500), line(1, 2000)}, 9000, 0, 6500, 0, 0},
      {"negative discount", {line(1, 2000)}, -500, 0, 2000, 2000, 2000},
      {"no items", {}, 0, 0, 0, 0, 0},
      {"lines below 0", {line(1, -3000), line(1, 1000)}, 0, 0, -2000, 0, 0},
  };
  for (const Case& c : cases) {
    JobModel job;
    job.items = c.items;
    job.discountAmount = c.discount;
    job.amountPaid = c.paid;
    EXPECT_EQ(job.itemsTotal(), c.itemsTotal) << c.name;
    EXPECT_EQ(job.total(), c.total) << c.name;
    EXPECT_EQ(job.balance(), c.balance) << c.name;
  }
}

TEST(JobModelTest, TitleAndClosedState) {
  struct Case {
    std::optional<std::string> label, customer;
    const char* title;
  };
  // The label wins once trimmed. A blank one counts as missing and falls back to the trimmed
  // customer name, then to "Job".
  const Case cases[] = {
      {"  Corolla - brakes ", "Awa", "Corolla - brakes"},
      {"   ", "  Awa Ngono ", "Awa Ngono"},
      {std::nullopt, std::nullopt, "Job"},
      {"", "", "Job"},
  };
  for (const Case& c : cases) {
    JobModel job;
    job.label = c.label;
    job.customerName = c.customer;
    EXPECT_EQ(job.displayTitle(), c.title);
  }
  for (const auto& [status, closed] : std::vector<std::pair<std::string, bool>>{
           {"open", false}, {"in_progress", false}, {"ready", false}, {"completed", true}, {"cancelled", true}}) {
    JobModel job;
    job.status = status;
    EXPECT_EQ(job.isClosed(), closed) << status;
  }
}

TEST(JobModelTest, TypedAmountsReadDigitsOnly) {
  // The sixteen nines would fit in 64 bits, so that row needs a limit of readWholeAmount's own,
  // not just an overflow check.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"1500", 1500}, {" 42 ", 42}, {"0", 0},        {"", std::nullopt},    {"-5", std::nullopt},
      {"1,500", std::nullopt}, {"12.5", std::nullopt}, {"1e3", std::nullopt}, {"9999999999999999", std::nullopt},
  };
  for (const auto& [typed, value] : cases) EXPECT_EQ(readWholeAmount(typed), value) << typed;
}

}  // namespace
}  // namespace qiro::services
