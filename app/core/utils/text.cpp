/*
 * Trims Unicode white space from UTF-8 text without copying it, and lower-cases ASCII. Trimming
 * decodes one code point at a time from each end and asks a single predicate whether to cut it.
 * The list of white-space characters is built from that same predicate, so the two cannot drift
 * apart. A trimmed view points into the caller's text and lives only as long as that text.
 */
#include "core/utils/text.h"

#include <array>
#include <cstdint>

namespace qiro::text {
namespace {

// Decodes the code point that starts at `i`; `len` receives its byte length
// (1 for a malformed byte, which is then never white space).
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // Gives the low six bits of the byte `k` places on, or -1 when the text ends first or the byte
  // is not of the form 10xxxxxx.
  auto cont = [&](std::size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    len = 1;
    return b0;
  }
  if ((b0 & 0xE0) == 0xC0) {
    const int c1 = cont(1);
    if (c1 >= 0) {
      len = 2;
      return (char32_t(b0 & 0x1F) << 6) | char32_t(c1);
    }
  } else if ((b0 & 0xF0) == 0xE0) {
    const int c1 = cont(1), c2 = cont(2);
    if (c1 >= 0 && c2 >= 0) {
      len = 3;
      return (char32_t(b0 & 0x0F) << 12) | (char32_t(c1) << 6) | char32_t(c2);
    }
  }
  // Four-byte sequences, stray continuation bytes and cut-off sequences end here; U+FFFD is not
  // white space, so trimming stops at them.
  len = 1;
  return 0xFFFD;
}

bool isWhiteSpace(char32_t c) {
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return true;
  constexpr std::array<char32_t, 9> others = {0x85,   0xA0,   0x1680, 0x2028, 0x2029,
                                              0x202F, 0x205F, 0x3000, 0xFEFF};
  for (char32_t o : others) {
    if (c == o) return true;
  }
  return c >= 0x2000 && c <= 0x200A;
}

// Byte length of the code point that ends just before `end`.
std::size_t lastCodePointStart(std::string_view s, std::size_t end) {
  // Returns an index into `s`; `end` must be above 0, or the subtraction wraps.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
    --start;
  }
  return start;
}

}  // namespace

std::string_view trimmedView(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t len = 1;
    if (!isWhiteSpace(decodeAt(s, begin, len))) break;
    begin += len;
  }
  std::size_t end = s.size();
  while (end > begin) {
    const std::size_t start = lastCodePointStart(s, end);
    std::size_t len = 1;
    const char32_t c = decodeAt(s, start, len);
    // The decoded code point must reach exactly to `end`. In C2 A0 A0 the step back lands on C2,
    // which decodes to two bytes of the three, so nothing is cut.
    if (start + len != end || !isWhiteSpace(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::string_view whiteSpaceCharacters() {
  // Built on the first call; static storage keeps the returned view valid afterwards.
  static const std::string characters = [] {
    std::string out;
    // decodeAt reads at most three bytes: no white space lies beyond U+FFFF.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
      if (!isWhiteSpace(c)) continue;
      if (c < 0x80) {
        out += char(c);
      } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
      } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
      }
    }
    return out;
  }();
  return characters;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace qiro::text
