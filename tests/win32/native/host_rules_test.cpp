/*
 * Checks the Windows host's start-up rules on plain values, with no Windows call in the tests
 * themselves: engine file paths, arguments turned into UTF-8, window scaling and plug-in order.
 * All tests but the plug-in one run a table of cases through the function under test and compare
 * with results written out by hand. They share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "win32/host_rules.h"

using namespace qiro::win32host;

namespace {
// The platform-free converter of the Linux host stands in for the Win32 one:
// both give the empty text for what is not valid UTF-16.
std::string Convert(const std::u16string& text) { return qiro::host::WideToUtf8(text); }
}  // namespace

TEST(EngineFilesTest, DataFolderFilesWithBackslashes) {
  struct Case {
    std::u16string folder;
    EngineFiles expected;
  };
  // An empty folder gives bare names: a leading backslash would turn them into paths from the root
  // of the current drive.
  const std::vector<Case> cases = {
      {u"data", {u"data\\assets", u"data\\icudtl.dat", u"data\\app.so"}},
      // A separator already there is not doubled.
      {u"data\\", {u"data\\assets", u"data\\icudtl.dat", u"data\\app.so"}},
      {u"", {u"assets", u"icudtl.dat", u"app.so"}},
  };
  for (const auto& c : cases) {
    const EngineFiles files = EngineFilesForDataFolder(c.folder);
    EXPECT_EQ(files.assetsPath, c.expected.assetsPath);
    EXPECT_EQ(files.icuDataPath, c.expected.icuDataPath);
    EXPECT_EQ(files.applicationLibraryPath, c.expected.applicationLibraryPath);
  }
}

TEST(EngineFilesTest, RelativePathsResolveAgainstTheExecutablesFolder) {
  struct Case {
    std::u16string executable;
    std::u16string path;
    std::u16string expected;
  };
  // Either slash ends the folder part, and its own slashes are kept: Z:/work/bundle is joined to
  // the rest with a backslash. A path that starts with a backslash counts as absolute even without
  // a drive letter.
  const std::vector<Case> cases = {
      {u"C:\\Program Files\\Qiro\\qiro_app.exe", u"data\\app.so", u"C:\\Program Files\\Qiro\\data\\app.so"},
      {u"Z:/work/bundle/qiro_app.exe", u"data\\app.so", u"Z:/work/bundle\\data\\app.so"},
      {u"C:\\qiro_app.exe", u"data\\app.so", u"C:\\data\\app.so"},
      {u"\\\\server\\share\\qiro_app.exe", u"data\\app.so", u"\\\\server\\share\\data\\app.so"},
      // Absolute paths are kept as they are.
      {u"C:\\Qiro\\qiro_app.exe", u"D:\\other\\app.so", u"D:\\other\\app.so"},
      {u"C:\\Qiro\\qiro_app.exe", u"\\other\\app.so", u"\\other\\app.so"},
      // No folder in the executable's path: the path stays relative.
      {u"qiro_app.exe", u"data\\app.so", u"data\\app.so"},
  };
  for (const auto& c : cases) {
    // Narrowing each unit to a char is enough for this failure message, as the executable paths
    // above are ASCII.
    EXPECT_EQ(ResolveAgainstFolder(FolderOf(c.executable), c.path), c.expected)
        << std::string(c.executable.begin(), c.executable.end());
  }
}

TEST(ArgumentsAfterProgramNameTest, SkipsTheProgramKeepsOrderAndEmptyPlaces) {
  struct Case {
    std::vector<std::u16string> argv;
    std::vector<std::string> expected;
  };
  // 0xD800 is the first half of a surrogate pair and c is no second half, so that whole argument
  // becomes empty while d stays third. The text is built from units because a literal cannot name
  // a surrogate.
  const std::vector<Case> cases = {
      {{u"qiro_app.exe"}, {}},
      {{u"qiro_app.exe", u"two words", u"", u"last"}, {"two words", "", "last"}},
      {{u"qiro_app.exe", u"h\u00e9llo", u"\u65e5\u672c"}, {"h\xc3\xa9llo", "\xe6\x97\xa5\xe6\x9c\xac"}},
      // Not valid UTF-16: an empty text in its place, never part of it.
      {{u"qiro_app.exe", u"a", std::u16string{u'b', char16_t(0xD800), u'c'}, u"d"}, {"a", "", "d"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArgumentsAfterProgramName(c.argv.data(), static_cast<int>(c.argv.size()), Convert), c.expected);
  }
  // A null array gives an empty list whatever the count says. The type is spelled out because it
  // cannot be deduced from nullptr.
  EXPECT_TRUE(ArgumentsAfterProgramName<std::u16string>(nullptr, 3, Convert).empty());
  EXPECT_TRUE(ArgumentsAfterProgramName(static_cast<const std::u16string*>(nullptr), 0, Convert).empty());
}

TEST(ScaleToDpiTest, ProductsTruncatedTowardsZero) {
  struct Case {
    unsigned dpi;
    WindowOrigin origin;
    PhysicalRect expected;
  };
  const WindowSize size{1280, 720};
  // Each value is multiplied by dpi / 96. Rounding down would give -13 and -4 in the last row
  // instead of -12 and -3.
  const std::vector<Case> cases = {
      {96, {10, 10}, {10, 10, 1280, 720}},     // 100 %
      {120, {10, 10}, {12, 12, 1600, 900}},    // 125 %: 12.5 becomes 12
      {144, {10, 10}, {15, 15, 1920, 1080}},   // 150 %
      {168, {10, 10}, {17, 17, 2240, 1260}},   // 175 %: 17.5 becomes 17
      {192, {10, 10}, {20, 20, 2560, 1440}},   // 200 %
      {120, {-10, -3}, {-12, -3, 1600, 900}},  // -12.5 and -3.75 towards zero
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleToDpi(c.origin, size, c.dpi), c.expected) << c.dpi;
}

TEST(PluginOrderTest, TheTenPluginsInTheirFixedOrder) {
  const std::vector<std::string> expected = {
      "ConnectivityMonitorPlugin", "FileSelectorPlugin", "PhoneAuthPlugin",       "PhoneAuthCorePlugin",
      "SecureStoragePlugin",       "PrintingPlugin",     "AudioRecorderPlugin",   "SharePlugin",
      "SqliteLibrariesPlugin",     "UrlLauncherPlugin"};
  // Copying into strings compares the names by their text, and the vectors' sizes as well.
  const std::vector<std::string> actual(kPluginRegistrationOrder.begin(), kPluginRegistrationOrder.end());
  EXPECT_EQ(actual, expected);
}
