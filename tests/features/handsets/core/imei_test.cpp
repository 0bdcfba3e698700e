// The IMEI check, the input boxes' filter and reading an IMEI out of a
// scanned barcode value.
#include <gtest/gtest.h>

#include "features/handsets/domain/identity/imei_scan.h"
#include "features/inventory/domain/identity/imei.h"

namespace qiro::test {
namespace {

// Covers the ways an IMEI arrives as text: typed whole, typed into a filtered input box, or read
// out of a scanned value. The tests share no state but kValid, whose Luhn sum is 70; failing cases
// alter its last digit, its length or its surroundings. The bare Luhn function is tested apart
// from the check, which strips separators first.
constexpr const char* kValid = "356938035643809";

TEST(ImeiTest, CheckFindsTheFirstProblemInOrder) {
  struct Case {
    const char* input;
    std::string digits;
    std::optional<ImeiProblem> problem;
  };
  // Problems rank as empty, not numeric, wrong length, bad check digit: "abc" holds no digit and
  // so counts as empty, while "A1" keeps its 1 and is not numeric. The last literal is split
  // before the 9 because the hex escape would otherwise take that digit in.
  const Case cases[] = {
      {"", "", ImeiProblem::Empty},
      {"   ", "", ImeiProblem::Empty},
      {"abc", "", ImeiProblem::Empty},
      {"-/ .", "", ImeiProblem::Empty},
      {kValid, kValid, std::nullopt},
      {"35 6938 0356 43809", kValid, std::nullopt},
      {"35-693803-564380-9", kValid, std::nullopt},
      {"356938035643809x", kValid, ImeiProblem::NotNumeric},  // a letter wins over a right length
      {"A1", "1", ImeiProblem::NotNumeric},
      {"35693803564380", "35693803564380", ImeiProblem::WrongLength},
      {"3569380356438090", "3569380356438090", ImeiProblem::WrongLength},
      {"356938035643808", "356938035643808", ImeiProblem::BadCheckDigit},
      {"35693803564380\xC3\xA9" "9", kValid, std::nullopt},  // an accented letter is no ASCII letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Imei::check(c.input), (ImeiResult{c.digits, c.problem}));
  }
}

TEST(ImeiTest, LuhnNeedsDigitsOnly) {
  // An empty string would sum to 0, a multiple of ten, so it has to be refused explicitly, while
  // "0" passes.
  EXPECT_FALSE(Imei::passesLuhn(""));
  EXPECT_TRUE(Imei::passesLuhn("0"));
  EXPECT_TRUE(Imei::passesLuhn(kValid));
  EXPECT_TRUE(Imei::passesLuhn("490154203237518"));
  EXPECT_FALSE(Imei::passesLuhn("35693803564380 9"));
  EXPECT_FALSE(Imei::passesLuhn("490154203237517"));
  EXPECT_TRUE(Imei::passesLuhn("59"));  // 5 doubled is 10, counted as 1: 1 + 9
}

TEST(ImeiTest, InputBoxesKeepAtMostFifteenDigits) {
  // The limit applies after filtering, so 19 digits are cut to their first 15. The check digit is
  // not judged here, which lets the unfinished 356938 stand.
  const std::pair<const char*, const char*> cases[] = {
      {"35-69 38 A", "356938"},
      {"", ""},
      {"abc", ""},
      {"3569380356438091234", "356938035643809"},
      {"IMEI: 35 693803 564380 9", "356938035643809"},
  };
  for (const auto& [typed, kept] : cases) EXPECT_EQ(Imei::inputText(typed), kept) << typed;
}

TEST(ImeiScanTest, OnlyARunThatIsAValidImeiIsReturned) {
  const std::string valid = kValid;
  struct Case {
    const char* name;
    std::string raw;
    std::optional<std::string> imei;
  };
  // A colon does not end a run: the 1 of "IMEI1:" and the 15 digits after it make 16, and no 15 of
  // them are picked out.
  const Case cases[] = {
      {"exactly a valid IMEI", valid, valid},
      {"a label without digits, a colon and the IMEI", "IMEI: " + valid, valid},
      {"separators inside the value", "35 6938-0356/43809", valid},
      {"a numbered label joins the run", "IMEI1:" + valid, std::nullopt},
      {"sixteen digits", valid + "1", std::nullopt},
      {"two IMEIs one after the other", valid + "490154203237518", std::nullopt},
      {"a wrong check digit", "356938035643808", std::nullopt},
      {"fourteen digits", "35693803564380", std::nullopt},
      {"a valid IMEI in the second run", "1234567890123456" + valid, valid},
      {"no digits", "hello", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(imeiFromScannedValue(c.raw), c.imei) << c.name;
}

}  // namespace
}  // namespace qiro::test
