/*
 * Covers five small helpers: reading a typed date, drawing change codes, placing the share popup,
 * caching logos and trimming text. The code generator gets the most care: it asks a table for the
 * store's pending codes once, then draws a number among the free ones. Its tests use a fake table
 * and, where the outcome must be exact, a scripted random source in place of the real one.
 */
#include <gtest/gtest.h>

#include <set>
#include <unordered_set>
#include <vector>

#include "core/utils/code_generator.h"
#include "core/utils/logo_memory_cache.h"
#include "core/utils/share_origin.h"
#include "core/utils/text.h"
#include "core/utils/typed_date.h"
#include "support/test_support.h"

namespace qiro {
namespace {

TEST(ParseDdMmYyyyTest, ReadsOnlyRealDaysWithAFourDigitYear) {
  struct Case {
    const char* text;
    std::optional<DateTime::Parts> day;
  };
  // Two digits are not required for day and month, but four are for the year. The day must exist
  // in that year: 29 February passes for 2024 and fails for 2023.
  const Case cases[] = {
      {"29/02/2024", DateTime::Parts{2024, 2, 29}},
      {"5/3/2024", DateTime::Parts{2024, 3, 5}},
      {"31/12/1999", DateTime::Parts{1999, 12, 31}},
      {"31/02/2024", std::nullopt},
      {"29/02/2023", std::nullopt},
      {"1/1/24", std::nullopt},
      {"00/10/2024", std::nullopt},
      {"12/00/2024", std::nullopt},
      {"32/01/2024", std::nullopt},
      {"12-10-2024", std::nullopt},
      {"12/10/2024/1", std::nullopt},
      {"aa/10/2024", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parseDdMmYyyy(c.text);
    // Stops the test on a mismatch, so the values below are read only when both are present.
    ASSERT_EQ(parsed.has_value(), c.day.has_value());
    if (!parsed) continue;
    EXPECT_FALSE(parsed->isUtc());
    EXPECT_EQ(*parsed, DateTime::local(*c.day));  // local midnight
  }
}

// Pending codes of one store, answering like the change-IOU table.
class FakePendingCodes : public PendingChangeCodes {
 public:
  // Pairs of store id and code, so the same code can be pending in two stores.
  std::set<std::pair<std::string, std::string>> pending;
  int lookups = 0;
  Task<std::unordered_set<std::string>> pendingCodes(const std::string& storeId) override {
    ++lookups;
    std::unordered_set<std::string> codes;
    for (const auto& [store, code] : pending) {
      if (store == storeId) codes.insert(code);
    }
    co_return codes;
  }
};

TEST(CodeGeneratorTest, DrawsFourDigitCodesThatNoPendingIouOfTheStoreHolds) {
  FakePendingCodes table;
  // Every code but 4242 is pending in store s1; other stores do not count.
  for (int code = 1000; code <= 9999; ++code) {
    if (code != 4242) table.pending.insert({"s1", std::to_string(code)});
  }
  table.pending.insert({"s2", "4242"});
  // With 8999 of the 9000 codes held, the answer is certain whatever the random source gives, and
  // one lookup must be enough for it.
  EXPECT_EQ(test::run(CodeGenerator::generateChangeCode(table, "s1")), "4242");
  EXPECT_EQ(table.lookups, 1);

  FakePendingCodes empty;
  // The draws are random here, so only what holds for each is checked: four digits and no leading
  // zero, as the range starts at 1000.
  for (int i = 0; i < 200; ++i) {
    const std::string code = test::run(CodeGenerator::generateChangeCode(empty, "s1"));
    ASSERT_EQ(code.size(), 4u);
    EXPECT_NE(code.front(), '0');
  }
  EXPECT_EQ(empty.lookups, 200);
}

TEST(CodeGeneratorTest, TheDrawEndsWhenEveryCodeOfTheStoreIsHeld) {
  FakePendingCodes table;
  for (int code = 1000; code <= 9999; ++code) table.pending.insert({"s1", std::to_string(code)});
  int draws = 0;
  const CodeGenerator::RandomBelow counting = [&draws](std::uint32_t bound) {
    ++draws;
    return bound - 1;
  };
  // A full store is recognised before the first draw; drawing until a free code turns up would
  // never end here.
  EXPECT_THROW(test::run(CodeGenerator::generateChangeCode(table, "s1", counting)), ChangeCodesExhausted);
  EXPECT_EQ(table.lookups, 1);
  EXPECT_EQ(draws, 0);
}

// The random source picks the n-th free code: its bounds and answers map to
// the codes at the ends of the range, and the free codes only.
TEST(CodeGeneratorTest, InjectedDrawsMapOntoTheFreeCodes) {
  struct Case {
    std::vector<std::uint32_t> answers;
    std::unordered_set<std::string> held;
    std::string code;
  };
  std::unordered_set<std::string> allButTwo;
  for (int code = 1000; code <= 9999; ++code) {
    if (code != 1000 && code != 9999) allButTwo.insert(std::to_string(code));
  }
  // A first draw n stands for the code 1000 + n, so 8999 gives 9999. In the last two cases 1 to 4
  // hit the held codes 1001 to 1004; the fifth draw then picks from the list of free codes, 1000
  // at index 0 and 9999 at index 1.
  const std::vector<Case> cases{
      {{0}, {}, "1000"},
      {{8999}, {}, "9999"},
      {{4242 - 1000}, {"1234"}, "4242"},
      // Four misses, then the last of the two free codes.
      {{1, 2, 3, 4, 1}, allButTwo, "9999"},
      {{1, 2, 3, 4, 0}, allButTwo, "1000"},
  };
  for (const Case& c : cases) {
    std::size_t next = 0;
    std::vector<std::uint32_t> bounds;
    const CodeGenerator::RandomBelow scripted = [&](std::uint32_t bound) {
      bounds.push_back(bound);
      // `at` throws if more draws are made than scripted, and the check on `next` below catches
      // fewer.
      return c.answers.at(next++);
    };
    EXPECT_EQ(CodeGenerator::drawFreeCode(c.held, scripted), c.code);
    EXPECT_EQ(next, c.answers.size());
    if (c.held.size() == allButTwo.size()) {
      // The last draw is bounded by the number of free codes, here two, and no longer by the whole
      // range.
      EXPECT_EQ(bounds.back(), 2u);
    }
  }
}

TEST(ShareOriginTest, UsesTheViewOrTheMiddleOfTheScreen) {
  const QRectF view(10, 20, 100, 40);
  EXPECT_EQ(shareOrigin(view, QSizeF(1280, 720)), view);
  // A 1 by 1 rectangle centred on the screen: 1280 / 2 - 0.5 = 639.5 and 720 / 2 - 0.5 = 359.5.
  // With no screen size the centre is (200, 400), as on a screen of 400 by 800.
  EXPECT_EQ(shareOrigin(std::nullopt, QSizeF(1280, 720)), QRectF(639.5, 359.5, 1, 1));
  EXPECT_EQ(shareOrigin(std::nullopt, std::nullopt), QRectF(199.5, 399.5, 1, 1));
}

TEST(LogoMemoryCacheTest, ForgetDropsTheTrimmedUrlOnly) {
  LogoMemoryCache& cache = LogoMemoryCache::instance();
  cache.put("https://cdn.example/a.png", QByteArray("A"));
  cache.put("https://cdn.example/b.png", QByteArray("B"));
  // No URL means nothing to forget; it must not empty the cache.
  cache.forget(std::nullopt);
  cache.forget("  https://cdn.example/a.png ");
  EXPECT_EQ(cache.get("https://cdn.example/a.png"), std::nullopt);
  EXPECT_EQ(cache.get("https://cdn.example/b.png"), QByteArray("B"));
  // The instance is shared beyond this test, so the remaining entry is removed again.
  cache.forget("https://cdn.example/b.png");
}

TEST(TextTest, TrimRemovesUnicodeBlanks) {
  // No-break, narrow no-break and ideographic spaces go from the ends along with tab and newline,
  // while the blank inside stays.
  EXPECT_EQ(text::trimmed("\u00A0\u202F ab c\t\n\u3000"), "ab c");
  // Two bytes in UTF-8, which must come back whole.
  EXPECT_EQ(text::trimmed("é"), "é");
  EXPECT_EQ(text::trimmed("   "), "");
}

}  // namespace
}  // namespace qiro
