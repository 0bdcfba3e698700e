#pragma once
// The parts of the Windows host that need no Windows: where the engine finds
// the application, how arguments are passed on, how the main window scales
// with the monitor's DPI, and the order of the platform plug-ins. Built into
// the Windows host and tested natively.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qiro::win32host {

inline constexpr char16_t kPathSeparator = u'\\';

// The engine's three files inside the data folder, as paths relative to the
// executable's folder.
struct EngineFiles {
  std::u16string assetsPath;
  std::u16string icuDataPath;
  std::u16string applicationLibraryPath;
};

// The folder that the toolkit's build fills with the application's assets.
inline constexpr std::u16string_view kAssetFolderName = u"assets";

// `<data>\assets`, `<data>\icudtl.dat` and `<data>\app.so`.
EngineFiles EngineFilesForDataFolder(std::u16string_view dataFolder);

// The folder that holds `executablePath` (without the trailing separator);
// empty when the path names no folder.
std::u16string FolderOf(std::u16string_view executablePath);

// `path` resolved against `folder`: a relative path is joined to the folder;
// a path with a drive (`C:...`) or starting with a separator is kept as it is.
std::u16string ResolveAgainstFolder(std::u16string_view folder, std::u16string_view path);

// The arguments after the program name (entry 0), each converted on its own
// and kept in its place; an entry that cannot be converted becomes the empty
// text that `convert` returns for it.
template <class Entry, class Convert>
std::vector<std::string> ArgumentsAfterProgramName(const Entry* entries, int count, Convert&& convert) {
  std::vector<std::string> out;
  if (entries == nullptr || count <= 1) return out;
  out.reserve(static_cast<std::size_t>(count - 1));
  for (int i = 1; i < count; ++i) out.push_back(convert(entries[i]));
  return out;
}

struct WindowOrigin {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct WindowSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
struct PhysicalRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PhysicalRect&) const = default;
};

inline constexpr unsigned kLogicalDpi = 96;

// Logical origin and size in physical pixels on a monitor of `dpi`: each
// product with dpi / 96 truncated towards zero.
PhysicalRect ScaleToDpi(WindowOrigin origin, WindowSize size, unsigned dpi);

// The platform plug-ins' registration names, in the order the host registers
// them with the engine: later plug-ins may look up earlier ones.
inline constexpr std::array<const char*, 10> kPluginRegistrationOrder{{
    "ConnectivityMonitorPlugin",  // online/offline state of the sync engine
    "FileSelectorPlugin",         // open and save dialogs
    "PhoneAuthPlugin",            // phone-number verification
    "PhoneAuthCorePlugin",        // the app object phone verification works with
    "SecureStoragePlugin",        // tokens and the signed-in user
    "PrintingPlugin",             // printing and sharing PDF documents
    "AudioRecorderPlugin",        // voice stock intake
    "SharePlugin",                // the share sheet
    "SqliteLibrariesPlugin",      // the SQLite engine of the local database
    "UrlLauncherPlugin",          // click-to-chat links
}};

}  // namespace qiro::win32host
