#include "core/storage/boxes/box_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

// The few helpers on the path of every frame and value are inlined whatever
// the compiler's own estimate.
#if defined(__GNUC__)
#define QIRO_BOX_INLINE [[gnu::always_inline]] inline
#else
#define QIRO_BOX_INLINE inline
#endif

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define QIRO_BOX_CRC_CLMUL 1
#endif

namespace qiro {

std::string describe(const BoxKey& key) {
  if (const auto* n = std::get_if<std::uint32_t>(&key)) return std::to_string(*n);
  return "\"" + std::get<std::string>(key) + "\"";
}

namespace boxformat {
namespace {

// Tables for the CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320),
// eight bytes a step: table k gives the checksum contribution of a byte
// followed by k zero bytes.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables makeCrcTables() {
  CrcTables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1U) ? (0xEDB88320U ^ (c >> 1)) : (c >> 1);
    t[0][i] = c;
  }
  for (std::size_t k = 1; k < t.size(); ++k) {
    for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFU];
  }
  return t;
}
constexpr CrcTables kCrcTables = makeCrcTables();

void putU32(BoxBytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

constexpr double kTwoTo63 = 9223372036854775808.0;

void putDouble(BoxBytes& out, double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// The writer refuses whatever the reader would refuse, so that a put that
// succeeded can always be read back: text that is not UTF-8, a count over
// 32 bits, an integer whose double form no integer holds, nesting deeper
// than the reader follows.
Result<> refuse(std::string message) { return fail(ErrorKind::InvalidInput, std::move(message)); }

Result<> putCount(BoxBytes& out, std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) return refuse("list too long for a box");
  putU32(out, static_cast<std::uint32_t>(n));
  return {};
}

Result<> putText(BoxBytes& out, std::string_view text) {
  if (!isValidUtf8(text)) return refuse("text is not valid UTF-8");
  if (auto r = putCount(out, text.size()); !r) return r;
  out.insert(out.end(), text.begin(), text.end());
  return {};
}

// Integers travel as doubles; those next to the 64-bit limits round to 2^63,
// which reads back as no integer.
bool readableAsInteger(std::int64_t n) { return static_cast<double>(n) < kTwoTo63; }

Result<> putInteger(BoxBytes& out, std::int64_t n) {
  if (!readableAsInteger(n)) return refuse("integer " + std::to_string(n) + " does not survive the box format");
  putDouble(out, static_cast<double>(n));
  return {};
}

// `depth` counts as the reader does: 0 for the frame's value, one more for
// each list element and each map key and value.
Result<> putValue(BoxBytes& out, const BoxValue& value, int depth) {
  if (depth > kMaxNesting) return refuse("value nested too deeply (over " + std::to_string(kMaxNesting) + " levels)");
  out.push_back(static_cast<std::uint8_t>(value.type()));
  return std::visit(
      [&out, depth](const auto& v) -> Result<> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return putInteger(out, v);
        } else if constexpr (std::is_same_v<T, double>) {
          putDouble(out, v);
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          out.push_back(v ? 1 : 0);
          return {};
        } else if constexpr (std::is_same_v<T, std::string>) {
          return putText(out, v);
        } else if constexpr (std::is_same_v<T, BoxBytes> || std::is_same_v<T, std::vector<bool>>) {
          if (auto r = putCount(out, v.size()); !r) return r;
          for (auto b : v) out.push_back(static_cast<std::uint8_t>(b));
          return {};
        } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
          if (auto r = putCount(out, v.size()); !r) return r;
          for (auto n : v) {
            if (auto r = putInteger(out, n); !r) return r;
          }
          return {};
        } else if constexpr (std::is_same_v<T, std::vector<double>>) {
          if (auto r = putCount(out, v.size()); !r) return r;
          for (auto d : v) putDouble(out, d);
          return {};
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          if (auto r = putCount(out, v.size()); !r) return r;
          for (const auto& s : v) {
            if (auto r = putText(out, s); !r) return r;
          }
          return {};
        } else if constexpr (std::is_same_v<T, BoxList>) {
          if (auto r = putCount(out, v.size()); !r) return r;
          for (const auto& e : v) {
            if (auto r = putValue(out, e, depth + 1); !r) return r;
          }
          return {};
        } else {
          static_assert(std::is_same_v<T, BoxMap>);
          if (auto r = putCount(out, v.size()); !r) return r;
          for (const auto& [k, e] : v) {
            if (auto r = putValue(out, k, depth + 1); !r) return r;
            if (auto r = putValue(out, e, depth + 1); !r) return r;
          }
          return {};
        }
      },
      value.storage());
}

QIRO_BOX_INLINE std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

QIRO_BOX_INLINE std::uint64_t readU64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(readU32(p)) | (static_cast<std::uint64_t>(readU32(p + 4)) << 32);
}

// Whether no byte has its high bit set. Short texts (keys, labels) are
// checked without a loop: fewer than eight bytes as two overlapping pieces,
// longer ones a word at a time, the last word overlapping the one before.
QIRO_BOX_INLINE bool isAscii(const unsigned char* s, std::size_t n) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  if (n >= 8) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&word, s + i, 8);
      if ((word & kHigh) != 0) return false;
    }
    std::memcpy(&word, s + n - 8, 8);
    return (word & kHigh) == 0;
  }
  if (n >= 4) {
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
    std::memcpy(&head, s, 4);
    std::memcpy(&tail, s + n - 4, 4);
    return ((head | tail) & 0x80808080U) == 0;
  }
  return n == 0 || ((s[0] | s[n / 2] | s[n - 1]) & 0x80U) == 0;
}

// Whether `n` bytes at `s` are UTF-8: ASCII inline, anything else by the
// decoder.
QIRO_BOX_INLINE bool isUtf8(const std::uint8_t* s, std::size_t n) {
  return isAscii(s, n) || isValidUtf8(std::string_view(reinterpret_cast<const char*>(s), n));
}

// As Reader::integer(): a double whose truncation an int64 holds, which is
// any with an exponent below 63, or -2^63 itself.
QIRO_BOX_INLINE bool fitsInteger(std::uint64_t bits) {
  constexpr std::uint64_t kMinusTwoTo63 = 0xC3E0000000000000ULL;
  return ((bits >> 52) & 0x7FFU) < 1023 + 63 || bits == kMinusTwoTo63;
}

constexpr std::string_view kPastEnd = "value runs past the end of its frame";

// Walks one encoded value the way Reader::value() reads it and refuses the
// same bytes, building nothing. Positions travel as pointers (kept in
// registers, not in the object); a refusal answers nullptr and notes why, the
// error text is made once by the caller.
//
// Elements of lists and maps are mostly scalars, which scalar() takes inline
// without noting anything; whatever it does not take, wrong or not, goes
// through value(), which finds the same flaw in the same place.
class ValueCheck {
 public:
  enum class Flaw : std::uint8_t { PastEnd, TooDeep, NotUtf8, OutOfRange, UnknownType };

  Flaw flaw = Flaw::PastEnd;
  std::uint8_t unknownType = 0;

  // What value() refused, in the words Reader::value() uses.
  std::string message() const {
    switch (flaw) {
      case Flaw::TooDeep:
        return "value nested too deeply";
      case Flaw::NotUtf8:
        return "text is not valid UTF-8";
      case Flaw::OutOfRange:
        return "integer value out of range";
      case Flaw::UnknownType:
        return "unsupported value type " + std::to_string(unknownType);
      case Flaw::PastEnd:
        break;
    }
    return std::string(kPastEnd);
  }

  // The end of the value that starts at `p`, or nullptr.
  const std::uint8_t* value(const std::uint8_t* p, const std::uint8_t* end, int depth) {
    if (depth > kMaxNesting) return flawed(Flaw::TooDeep);
    if (p == end) return flawed(Flaw::PastEnd);
    const std::uint8_t type = *p++;
    std::uint32_t n = 0;
    switch (type) {
      case 0:
        return p;
      case 1:
        if (left(p, end) < 8) return flawed(Flaw::PastEnd);
        return fitsInteger(readU64(p)) ? p + 8 : flawed(Flaw::OutOfRange);
      case 2:
        return bytes(p, end, 8);
      case 3:
        return bytes(p, end, 1);
      case 4:
        return text(p, end);
      case 5:
      case 8:
        p = count(p, end, 1, n);
        return p == nullptr ? nullptr : p + n;  // the count was checked against the bytes left
      case 6:
        p = count(p, end, 8, n);
        for (std::uint32_t i = 0; i < n && p != nullptr; ++i, p += 8) {
          if (!fitsInteger(readU64(p))) return flawed(Flaw::OutOfRange);
        }
        return p;
      case 7:
        p = count(p, end, 8, n);
        return p == nullptr ? nullptr : p + static_cast<std::size_t>(n) * 8;
      case 9:
        p = count(p, end, 4, n);
        for (std::uint32_t i = 0; i < n && p != nullptr; ++i) p = text(p, end);
        return p;
      case 10:
        p = count(p, end, 1, n);
        for (std::uint32_t i = 0; i < n && p != nullptr; ++i) p = element(p, end, depth);
        return p;
      case 11:
        p = count(p, end, 2, n);
        for (std::uint64_t i = 0; i < 2ULL * n && p != nullptr; ++i) p = element(p, end, depth);
        return p;
      default:
        unknownType = type;
        return flawed(Flaw::UnknownType);
    }
  }

 private:
  static std::size_t left(const std::uint8_t* p, const std::uint8_t* end) { return static_cast<std::size_t>(end - p); }

  const std::uint8_t* flawed(Flaw why) {
    flaw = why;
    return nullptr;
  }
  const std::uint8_t* bytes(const std::uint8_t* p, const std::uint8_t* end, std::size_t n) {
    return left(p, end) < n ? flawed(Flaw::PastEnd) : p + n;
  }
  // As Reader::count(): a count of elements of at least `minSize` bytes each.
  const std::uint8_t* count(const std::uint8_t* p, const std::uint8_t* end, std::size_t minSize, std::uint32_t& n) {
    if (left(p, end) < 4) return flawed(Flaw::PastEnd);
    n = readU32(p);
    p += 4;
    if (static_cast<std::uint64_t>(n) * minSize > left(p, end)) return flawed(Flaw::PastEnd);
    return p;
  }
  // A length, then that many bytes of UTF-8.
  const std::uint8_t* text(const std::uint8_t* p, const std::uint8_t* end) {
    if (left(p, end) < 4) return flawed(Flaw::PastEnd);
    const std::uint32_t n = readU32(p);
    p += 4;
    if (left(p, end) < n) return flawed(Flaw::PastEnd);
    return isUtf8(p, n) ? p + n : flawed(Flaw::NotUtf8);
  }
  // The end of a sound null, integer, double, bool or text at `p`; nullptr
  // for anything else.
  QIRO_BOX_INLINE static const std::uint8_t* scalar(const std::uint8_t* p, const std::uint8_t* end) {
    const std::size_t n = left(p, end);
    if (n == 0) return nullptr;
    switch (*p) {
      case 0:
        return p + 1;
      case 1:
        return n >= 9 && fitsInteger(readU64(p + 1)) ? p + 9 : nullptr;
      case 2:
        return n >= 9 ? p + 9 : nullptr;
      case 3:
        return n >= 2 ? p + 2 : nullptr;
      case 4: {
        if (n < 5) return nullptr;
        const std::uint32_t length = readU32(p + 1);
        return n - 5 >= length && isUtf8(p + 5, length) ? p + 5 + length : nullptr;
      }
      default:
        return nullptr;
    }
  }
  // An element of a list or map at `depth`, that is a value at `depth` + 1.
  QIRO_BOX_INLINE const std::uint8_t* element(const std::uint8_t* p, const std::uint8_t* end, int depth) {
    const std::uint8_t* after = depth < kMaxNesting ? scalar(p, end) : nullptr;
    return after != nullptr ? after : value(p, end, depth + 1);
  }
};

// Reads within one frame's bytes; every read checks the bounds. What a frame
// can make the reader allocate is bounded by the bytes it holds: counts are
// checked against the bytes left, and lists and maps, whose elements may
// themselves claim the same bytes, reserve at most kReserveAhead places and
// grow as their elements arrive instead of reserving what their counts claim.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t remaining() const { return bytes_.size() - pos_; }

  Result<std::uint8_t> u8() {
    if (remaining() < 1) return pastEnd();
    return bytes_[pos_++];
  }
  Result<std::uint32_t> u32() {
    if (remaining() < 4) return pastEnd();
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
  }
  Result<double> f64() {
    if (remaining() < 8) return pastEnd();
    const std::uint64_t bits = readU64(bytes_.data() + pos_);
    pos_ += 8;
    return std::bit_cast<double>(bits);
  }
  Result<std::string> text(std::size_t n) {
    if (remaining() < n) return pastEnd();
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    if (!isValidUtf8(s)) return unreadable("text is not valid UTF-8");
    return s;
  }
  // A count of elements of at least `minSize` bytes each, checked against
  // what is left.
  Result<std::uint32_t> count(std::size_t minSize) {
    auto n = u32();
    if (!n) return n;
    if (static_cast<std::uint64_t>(*n) * minSize > remaining()) return pastEnd();
    return n;
  }

  Result<std::int64_t> integer() {
    auto d = f64();
    if (!d) return fail(d.error());
    // Truncation toward zero; a value no integer can hold is unreadable.
    const double t = std::trunc(*d);
    if (!std::isfinite(t) || t < -kTwoTo63 || t >= kTwoTo63) return unreadable("integer value out of range");
    return static_cast<std::int64_t>(t);
  }

  Result<BoxValue> value(int depth) {
    if (depth > kMaxNesting) return unreadable("value nested too deeply");
    auto type = u8();
    if (!type) return fail(type.error());
    switch (*type) {
      case 0:
        return BoxValue();
      case 1: {
        auto n = integer();
        if (!n) return fail(n.error());
        return BoxValue(*n);
      }
      case 2: {
        auto d = f64();
        if (!d) return fail(d.error());
        return BoxValue(*d);
      }
      case 3: {
        auto b = u8();
        if (!b) return fail(b.error());
        return BoxValue(*b != 0);
      }
      case 4: {
        auto n = u32();
        if (!n) return fail(n.error());
        auto s = text(*n);
        if (!s) return fail(s.error());
        return BoxValue(std::move(*s));
      }
      case 5: {
        auto n = count(1);
        if (!n) return fail(n.error());
        const auto* p = bytes_.data() + pos_;
        pos_ += *n;
        return BoxValue(BoxBytes(p, p + *n));
      }
      case 6:
        return list<std::int64_t>(8, [this] { return integer(); });
      case 7:
        return list<double>(8, [this] { return f64(); });
      case 8:
        return list<bool>(1, [this]() -> Result<bool> {
          auto b = u8();
          if (!b) return fail(b.error());
          return *b != 0;
        });
      case 9:
        return list<std::string>(4, [this]() -> Result<std::string> {
          auto len = u32();
          if (!len) return fail(len.error());
          return text(*len);
        });
      case 10:
        return list<BoxValue>(1, [this, depth] { return value(depth + 1); });
      case 11:
        return map(depth);
      default:
        return unreadable("unsupported value type " + std::to_string(*type));
    }
  }

 private:
  static std::unexpected<Error> unreadable(std::string message) {
    return fail(ErrorKind::Permanent, std::move(message));
  }
  static std::unexpected<Error> pastEnd() { return unreadable(std::string(kPastEnd)); }

  // A count, then that many elements read by `readOne`. Elements of a fixed
  // size are all present (the count was checked against the bytes left), so
  // their vector is reserved at once; lists of values grow as they are read.
  template <class T, class ReadOne>
  Result<BoxValue> list(std::size_t minElementSize, ReadOne readOne) {
    auto n = count(minElementSize);
    if (!n) return fail(n.error());
    std::vector<T> items;
    if constexpr (std::is_same_v<T, BoxValue>) {
      items.reserve(std::min<std::size_t>(*n, kReserveAhead));
    } else {
      items.reserve(*n);
    }
    for (std::uint32_t i = 0; i < *n; ++i) {
      auto item = readOne();
      if (!item) return fail(item.error());
      items.push_back(std::move(*item));
    }
    return BoxValue(std::move(items));
  }

  Result<BoxValue> map(int depth) {
    auto n = count(2);
    if (!n) return fail(n.error());
    BoxMap map;
    map.reserve(std::min<std::size_t>(*n, kReserveAhead));
    // A repeated key keeps its first place and takes the later value.
    std::unordered_map<std::string, std::size_t> textKeys;
    for (std::uint32_t i = 0; i < *n; ++i) {
      auto k = value(depth + 1);
      if (!k) return k;
      auto v = value(depth + 1);
      if (!v) return v;
      std::size_t at = map.size();
      const auto* text = k->getIf<std::string>();
      if (text != nullptr && *n > kLinearMapSearch) {
        at = textKeys.try_emplace(*text, map.size()).first->second;
      } else {
        for (std::size_t j = 0; j < map.size(); ++j) {
          if (map[j].first == *k) {
            at = j;
            break;
          }
        }
      }
      if (at < map.size()) {
        map[at].second = std::move(*v);
      } else {
        map.emplace_back(std::move(*k), std::move(*v));
      }
    }
    return BoxValue(std::move(map));
  }

  // Places a list or map of values reserves before its elements arrive.
  static constexpr std::size_t kReserveAhead = 16;
  // Maps up to this size look for a repeated key by a plain scan.
  static constexpr std::uint32_t kLinearMapSearch = 16;
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

namespace {

// The register (inverted) carried over `n` bytes by the tables.
std::uint32_t crc32Tables(const std::uint8_t* p, std::size_t n, std::uint32_t crc) {
  const auto& t = kCrcTables;
  for (; n >= 8; p += 8, n -= 8) {
    const std::uint32_t lo = readU32(p) ^ crc;
    const std::uint32_t hi = readU32(p + 4);
    crc = t[7][lo & 0xFFU] ^ t[6][(lo >> 8) & 0xFFU] ^ t[5][(lo >> 16) & 0xFFU] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFFU] ^ t[2][(hi >> 8) & 0xFFU] ^ t[1][(hi >> 16) & 0xFFU] ^ t[0][hi >> 24];
  }
  for (; n > 0; ++p, --n) crc = t[0][(crc ^ *p) & 0xFFU] ^ (crc >> 8);
  return crc;
}

#ifdef QIRO_BOX_CRC_CLMUL
// The same register carried over `n` bytes (at least 64, a multiple of 16)
// by carry-less multiplication: four 16-byte lanes are folded forward 64
// bytes a step, then into one lane, which takes the remaining blocks; the
// 128 bits left are reduced to 64, then (Barrett) to the 32-bit register.
// The constants, for P = 0x104C11DB7: k1 = x^(4*128+32), k2 = x^(4*128-32),
// k3 = x^(128+32), k4 = x^(128-32) and k5 = x^64, each mod P, bit-reflected
// and shifted left once; P and mu = floor(x^64 / P) bit-reflected.
#define QIRO_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

// x's low half times k's low half plus x's high half times k's high half:
// x carried forward by the distance k stands for, then `next` added.
QIRO_CLMUL_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

QIRO_CLMUL_TARGET std::uint32_t crc32Folded(const std::uint8_t* p, std::size_t n, std::uint32_t crc) {
  const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i polyMu = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };

  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(p + 16);
  __m128i x3 = load(p + 32);
  __m128i x4 = load(p + 48);
  p += 64;
  n -= 64;
  for (; n >= 64; p += 64, n -= 64) {
    x1 = fold(x1, k1k2, load(p));
    x2 = fold(x2, k1k2, load(p + 16));
    x3 = fold(x3, k1k2, load(p + 32));
    x4 = fold(x4, k1k2, load(p + 48));
  }
  x1 = fold(x1, k3k4, x2);
  x1 = fold(x1, k3k4, x3);
  x1 = fold(x1, k3k4, x4);
  for (; n >= 16; p += 16, n -= 16) x1 = fold(x1, k3k4, load(p));

  // 128 bits to 64.
  __m128i t = _mm_clmulepi64_si128(x1, k3k4, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
  t = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00), t);
  // 64 bits to 32.
  t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), polyMu, 0x10), low32);
  t = _mm_clmulepi64_si128(t, polyMu, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}
#undef QIRO_CLMUL_TARGET

bool canFold() {
  static const bool yes = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return yes;
}
#endif

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  crc = ~crc;
#ifdef QIRO_BOX_CRC_CLMUL
  if (n >= 64 && canFold()) {
    const std::size_t folded = n & ~std::size_t{15};
    crc = crc32Folded(p, folded, crc);
    p += folded;
    n -= folded;
  }
#endif
  return ~crc32Tables(p, n, crc);
}

bool isValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  if (isAscii(s, n)) return true;
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      // Runs of ASCII go eight bytes a step.
      ++i;
      while (i + 8 <= n) {
        std::uint64_t word = 0;
        std::memcpy(&word, s + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) break;
        i += 8;
      }
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1FU;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0FU;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07U;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned char cc = s[i + k];
      if ((cc & 0xC0U) != 0x80U) return false;
      cp = (cp << 6) | (cc & 0x3FU);
    }
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

Result<> appendFrame(BoxBytes& out, const BoxKey& key, const BoxValue* value) {
  const std::size_t start = out.size();
  auto undo = [&](Error error) -> Result<> {
    out.resize(start);
    return fail(std::move(error));
  };
  putU32(out, 0);  // length, filled in below
  if (const auto* n = std::get_if<std::uint32_t>(&key)) {
    out.push_back(0);
    putU32(out, *n);
  } else {
    const auto& text = std::get<std::string>(key);
    if (text.size() > kMaxTextKeyBytes) return undo(refuse("key longer than 255 bytes").error());
    if (!isValidUtf8(text)) return undo(refuse("key is not valid UTF-8").error());
    out.push_back(1);
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
  if (value != nullptr) {
    if (auto r = putValue(out, *value, 0); !r) return undo(r.error());
  }
  const std::size_t length = out.size() - start + 4;
  if (length > std::numeric_limits<std::uint32_t>::max()) {
    return undo(refuse("value too large for a box frame").error());
  }
  for (int i = 0; i < 4; ++i) out[start + i] = static_cast<std::uint8_t>(length >> (8 * i));
  putU32(out, crc32(std::span(out).subspan(start)));
  return {};
}

Result<bool> FrameScanner::next(FrameView& frame) {
  const std::uint64_t offset = offset_;
  const std::uint64_t rest = data_.size() - offset;
  if (rest < 4) return false;
  const std::uint8_t* start = data_.data() + offset;
  const std::uint32_t length = readU32(start);
  if (length < kMinFrameLength || length > rest) return false;
  if (crc32({start, length - 4}) != readU32(start + length - 4)) return false;

  // The frame is whole; what it holds must now read as Reader would read it.
  auto unreadable = [offset](std::string_view what) {
    return fail(ErrorKind::Permanent, "frame at offset " + std::to_string(offset) + ": " + std::string(what));
  };
  const std::uint8_t* p = start + 4;
  const std::uint8_t* end = start + length - 4;
  if (p == end) return unreadable(kPastEnd);
  const std::uint8_t keyType = *p++;
  if (keyType == 0) {
    if (end - p < 4) return unreadable(kPastEnd);
    frame.key = BoxKeyView{.text = {}, .number = readU32(p), .isText = false};
    p += 4;
  } else if (keyType == 1) {
    if (p == end) return unreadable(kPastEnd);
    const std::size_t n = *p++;
    if (static_cast<std::size_t>(end - p) < n) return unreadable("key " + std::string(kPastEnd));
    if (!isUtf8(p, n)) return unreadable("key text is not valid UTF-8");
    frame.key = BoxKeyView{.text = {reinterpret_cast<const char*>(p), n}, .number = 0, .isText = true};
    p += n;
  } else {
    return unreadable("unsupported key type " + std::to_string(keyType));
  }
  frame.value = {};
  if (p != end) {
    ValueCheck check;
    const std::uint8_t* valueEnd = check.value(p, end, 0);
    if (valueEnd == nullptr) return unreadable(check.message());
    frame.value = std::span<const std::uint8_t>(p, valueEnd);
  }
  frame.offset = offset;
  frame.length = length;
  offset_ += length;
  return true;
}

Result<std::uint64_t> scan(std::span<const std::uint8_t> data, const std::function<void(FrameView&&)>& onFrame) {
  FrameScanner frames(data);
  FrameView frame;
  while (true) {
    auto more = frames.next(frame);
    if (!more) return fail(more.error());
    if (!*more) return frames.end();
    onFrame(std::move(frame));
  }
}

std::size_t countFrames(std::span<const std::uint8_t> data) {
  std::size_t frames = 0;
  for (std::uint64_t offset = 0; data.size() - offset >= 4; ++frames) {
    const std::uint32_t length = readU32(data.data() + offset);
    if (length < kMinFrameLength || length > data.size() - offset) break;
    offset += length;
  }
  return frames;
}

Result<BoxValue> decodeValue(std::span<const std::uint8_t> bytes) { return Reader(bytes).value(0); }

Result<Scan> scan(std::span<const std::uint8_t> data) {
  Scan result;
  std::optional<Error> failed;
  auto end = scan(data, [&result, &failed](FrameView&& view) {
    Frame f{.offset = view.offset, .length = view.length, .key = view.key.toKey(), .value = std::nullopt};
    if (!view.value.empty()) {
      auto v = decodeValue(view.value);
      if (!v) {
        if (!failed) failed = std::move(v.error());
        return;
      }
      f.value = std::move(*v);
    }
    result.frames.push_back(std::move(f));
  });
  if (!end) return fail(end.error());
  if (failed) return fail(std::move(*failed));
  result.validEnd = *end;
  return result;
}

}  // namespace boxformat
}  // namespace qiro

#undef QIRO_BOX_INLINE
