/*
 * Computes paths and window rectangles from its arguments alone, without asking the system, so a
 * path it returns need not exist.
 */
#include "host_rules.h"

namespace qiro::win32host {

namespace {
bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string joined(std::u16string_view folder, std::u16string_view name) {
  std::u16string out(folder);
  // A folder that ends in a separator gets no second one, and an empty folder adds none, which
  // keeps the result relative.
  if (!out.empty() && !isSeparator(out.back())) out += kPathSeparator;
  out += name;
  return out;
}
}  // namespace

EngineFiles EngineFilesForDataFolder(std::u16string_view dataFolder) {
  return EngineFiles{
      .assetsPath = joined(dataFolder, kAssetFolderName),
      .icuDataPath = joined(dataFolder, u"icudtl.dat"),
      .applicationLibraryPath = joined(dataFolder, u"app.so"),
  };
}

std::u16string FolderOf(std::u16string_view executablePath) {
  const auto last = executablePath.find_last_of(u"\\/");
  if (last == std::u16string_view::npos) return {};
  // "C:\app.exe": the folder is the drive's root, kept with its separator.
  if (last == 2 && executablePath[1] == u':') return std::u16string(executablePath.substr(0, 3));
  return std::u16string(executablePath.substr(0, last));
}

std::u16string ResolveAgainstFolder(std::u16string_view folder, std::u16string_view path) {
  // The colon alone decides, so "C:app.so" counts as having a drive and is returned unchanged.
  const bool hasDrive = path.size() >= 2 && path[1] == u':';
  if (hasDrive || (!path.empty() && isSeparator(path.front())) || folder.empty()) {
    return std::u16string(path);
  }
  return joined(folder, path);
}

PhysicalRect ScaleToDpi(WindowOrigin origin, WindowSize size, unsigned dpi) {
  // At 120 dpi the scale is 1.25: an origin of 10 becomes 12.5 and then 12, an origin of -10
  // becomes -12, and a width of 1280 becomes 1600.
  const double scale = static_cast<double>(dpi) / static_cast<double>(kLogicalDpi);
  // static_cast truncates towards zero, also for negative origins.
  return PhysicalRect{
      .x = static_cast<int>(origin.x * scale),
      .y = static_cast<int>(origin.y * scale),
      .width = static_cast<int>(size.width * scale),
      .height = static_cast<int>(size.height * scale),
  };
}

}  // namespace qiro::win32host
