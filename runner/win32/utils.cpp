/*
 * Gives the host process console output, its arguments as UTF-8 and the UTF-16 conversion that the
 * argument reader uses for each entry.
 */
#include "utils.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <iostream>

#include "engine/qiro_engine.h"
#include "host_rules.h"

namespace qiro::win32host {

void OpenConsoleForDebugger() {
  // AllocConsole fails when the process already has a console; the streams then stay as they are.
  if (!AllocConsole()) return;
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio(true);
  QiroEngineResyncOutputStreams();
}

std::vector<std::string> ReadCommandLineArguments() {
  int count = 0;
  wchar_t** entries = CommandLineToArgvW(GetCommandLineW(), &count);
  if (entries == nullptr) return {};
  std::vector<std::string> arguments =
      ArgumentsAfterProgramName(entries, count, [](const wchar_t* entry) { return WideToUtf8(entry); });
  // The array and its strings are one block, so it is freed only after the conversion has read
  // them.
  LocalFree(entries);
  return arguments;
}

std::string WideToUtf8(const wchar_t* text) {
  if (text == nullptr) return {};
  const int measured = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  // The measurement counts the terminating null; 0 means it failed.
  const int length = measured - 1;
  if (length <= 0) return {};
  std::string out(static_cast<std::size_t>(length), '\0');
  // The explicit length leaves out the terminator, so exactly `length` bytes are written: "é"
  // measures 3 and fills 2.
  const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(std::wcslen(text)),
                                          out.data(), length, nullptr, nullptr);
  if (written != length) return {};
  return out;
}

}  // namespace qiro::win32host
