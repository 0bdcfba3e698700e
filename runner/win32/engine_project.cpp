/*
 * Fills a start-up project from a data folder name: host_rules picks the three files, and this
 * code only converts the text between string types.
 */
#include "engine_project.h"

#include "host_rules.h"

namespace qiro::win32host {

EngineProject EngineProject::ForDataFolder(const std::wstring& data_folder) {
  const EngineFiles files =
      EngineFilesForDataFolder(std::u16string_view(reinterpret_cast<const char16_t*>(data_folder.c_str()),
                                                   data_folder.size()));
  // On Windows wchar_t and char16_t are both 16 bits wide, so the units carry over unchanged.
  auto wide = [](const std::u16string& text) {
    return std::wstring(reinterpret_cast<const wchar_t*>(text.c_str()), text.size());
  };
  EngineProject project;
  project.assets_path = wide(files.assetsPath);
  project.icu_data_path = wide(files.icuDataPath);
  project.application_library_path = wide(files.applicationLibraryPath);
  return project;
}

}  // namespace qiro::win32host
