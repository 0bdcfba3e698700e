#pragma once
// Console, command line and text conversion of the host process.
#include <string>
#include <vector>

namespace qiro::win32host {

// Opens a console of the process's own and points the standard streams at it.
void OpenConsoleForDebugger();

// The process's command-line arguments without the program name, as UTF-8,
// split by the system's rules; an argument that cannot be converted becomes
// an empty text and keeps its place.
std::vector<std::string> ReadCommandLineArguments();

// Converts a null-terminated UTF-16 text. A null pointer or a text that is
// not valid UTF-16 (an unpaired surrogate) gives the empty text, never a
// partial one.
std::string WideToUtf8(const wchar_t* text);

}  // namespace qiro::win32host
