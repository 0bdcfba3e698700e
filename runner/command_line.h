#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qiro::host {

// The process's command-line arguments without the program name, as UTF-8,
// in order; empty arguments keep their place, and an argument that is not
// valid text becomes an empty text.
std::vector<std::string> ReadCommandLineArguments(int argc, const char* const* argv);

// Converts UTF-16 to UTF-8. Invalid input (an unpaired surrogate) gives the
// empty text: never a partial text or replacement characters.
std::string WideToUtf8(std::u16string_view text);

// True when `bytes` is well-formed UTF-8 (no overlongs, surrogates or values
// beyond U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace qiro::host
