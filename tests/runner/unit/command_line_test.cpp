/*
 * Runs tables of inputs against the two text helpers: one turns argv into a list of UTF-8 strings,
 * the other turns UTF-16 into UTF-8, and both give an empty string for text that is not valid.
 */
#include <gtest/gtest.h>

#include "command_line.h"

using qiro::host::ReadCommandLineArguments;
using qiro::host::WideToUtf8;

TEST(ReadCommandLineArgumentsTest, DropsProgramNameKeepsOrderEmptiesAndUtf8) {
  struct Case {
    std::vector<const char*> argv;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{"qiro_app"}, {}},
      {{"qiro_app", "a", "", "b c"}, {"a", "", "b c"}},
      {{"qiro_app", "caf\xC3\xA9", "\xE2\x82\xAC"}, {"caf\xC3\xA9", "\xE2\x82\xAC"}},
      // Not text: becomes empty and keeps its place.
      {{"qiro_app", "ok", "\xFF\xFE", "\xC0\xAF", "\xED\xA0\x80", "end"}, {"ok", "", "", "", "end"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadCommandLineArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.expected);
  }
  // With a count of zero there is not even a program name to drop, and argv may be null.
  EXPECT_TRUE(ReadCommandLineArguments(0, nullptr).empty());
}

TEST(WideToUtf8Test, ConvertsValidTextAndGivesEmptyForInvalid) {
  struct Case {
    std::u16string in;
    std::string out;
  };
  // The euro literal is split before the 5 because a hex escape takes in every hex digit that
  // follows, so the 5 would join the last byte.
  const std::vector<Case> cases = {
      {u"", ""},
      {u"Qiro", "Qiro"},
      {u"caf\u00e9", "caf\xC3\xA9"},
      {u"\u20ac5", "\xE2\x82\xAC" "5"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},            // surrogate pair
      {std::u16string(1, char16_t(0xD83D)), ""},       // lone high surrogate
      {u"a" + std::u16string(1, char16_t(0xDE00)), ""},  // lone low surrogate
      {std::u16string{char16_t(0xD83D), u'x'}, ""},     // high surrogate then no low
  };
  for (const auto& c : cases) EXPECT_EQ(WideToUtf8(c.in), c.out);
}
