#pragma once
// What the host tells the engine about the application: where its library,
// assets and ICU data lie, and what to hand its entry point.
#include <cstdint>
#include <string>
#include <vector>

namespace qiro::win32host {

struct EngineProject {
  std::wstring assets_path;               // relative to the executable's folder
  std::wstring icu_data_path;             // relative to the executable's folder
  std::wstring application_library_path;  // relative to the executable's folder
  std::string entry_point_name;           // empty: the application's default entry point
  std::vector<std::string> entry_point_arguments;  // UTF-8, without the program name
  std::int32_t engine_options[2] = {0, 0};         // passed on as they are; 0 = default

  // The project for a data folder beside the executable.
  static EngineProject ForDataFolder(const std::wstring& data_folder);
};

}  // namespace qiro::win32host
