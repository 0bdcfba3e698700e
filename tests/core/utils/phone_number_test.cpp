/*
 * Runs tables of typed phone numbers through `PhoneNumber`, which turns a dial code and free text
 * into a national form, an international form and a plausibility answer. Every row of the first
 * table goes through all three calls, so the forms are checked against each other. The second
 * table covers the digit count per dial code, which decides plausibility where a count is known.
 */
#include <gtest/gtest.h>

#include "core/utils/phone_number.h"

namespace qiro {
namespace {

// `national` carries neither dial code nor leading zeros, and `e164` puts the dial code in front
// of it: "0803 123 4567" under +234 gives 8031234567 and +2348031234567.
struct PhoneCase {
  const char* dialCode;
  const char* raw;
  const char* national;
  const char* e164;
  bool plausible;
};

TEST(PhoneNumberTest, NationalAndInternationalForms) {
  const PhoneCase cases[] = {
      // One Cameroonian number typed in every usual way.
      {"+237", "677 12 34 56", "677123456", "+237677123456", true},
      {"+237", "+237 677 12 34 56", "677123456", "+237677123456", true},
      {"+237", "00237677123456", "677123456", "+237677123456", true},
      {"+237", "0677123456", "677123456", "+237677123456", true},
      {"+237", "(677) 12-34-56", "677123456", "+237677123456", true},
      {"+237", "+237", "", "+237", false},
      {"+237", "67712345", "67712345", "+23767712345", false},
      // The dial code is stripped once, before the leading zeros.
      {"+237", "237237123456", "237123456", "+237237123456", true},
      {"+1", "212 555 0100", "2125550100", "+12125550100", true},
      {"+1", "212 555 010", "212555010", "+1212555010", false},
      {"+234", "0803 123 4567", "8031234567", "+2348031234567", true},
      {"+44", "+44 (0)20 7946 0958", "2079460958", "+442079460958", true},
      // A dial code outside the table: 7 to 15 digits.
      {"+49", "30123456", "30123456", "+4930123456", true},
      {"+49", "301234", "301234", "+49301234", false},
      {"49", "30123456", "30123456", "+4930123456", true},
      {"+49", "+4+930 12345678", "493012345678", "+49493012345678", true},  // "+" inside blocks the dial code
  };
  for (const PhoneCase& c : cases) {
    // The first operand is a std::string because two C strings cannot be joined with +.
    SCOPED_TRACE(std::string(c.dialCode) + " " + c.raw);
    EXPECT_EQ(PhoneNumber::national(c.dialCode, c.raw), c.national);
    EXPECT_EQ(PhoneNumber::e164(c.dialCode, c.raw), c.e164);
    EXPECT_EQ(PhoneNumber::isPlausible(c.dialCode, c.raw), c.plausible);
  }
}

TEST(PhoneNumberTest, ExpectedDigitsByDialCode) {
  // No value means no fixed length, as for +49. The count leaves out a leading zero: 0803 123 4567
  // has 11 digits but counts as 10.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"+237", 9}, {"+234", 10}, {"+233", 9}, {"+254", 9}, {"+225", 10}, {"+221", 9}, {"+256", 9},
      {"+255", 9}, {"+27", 9},   {"+1", 10},  {"+44", 10}, {"+33", 9},   {"+49", std::nullopt},
      {"237", std::nullopt},  // looked up unchanged, "+" included
  };
  for (const auto& [dialCode, digits] : cases) {
    EXPECT_EQ(PhoneNumber::expectedDigits(dialCode), digits) << dialCode;
  }
  EXPECT_EQ(PhoneNumber::defaultDialCode, "+237");
}

}  // namespace
}  // namespace qiro
