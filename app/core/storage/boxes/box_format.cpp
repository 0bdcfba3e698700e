#include "core/storage/boxes/box_format.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace qiro {

std::string describe(const BoxKey& key) {
  if (const auto* n = std::get_if<std::uint32_t>(&key)) return std::to_string(*n);
  return "\"" + std::get<std::string>(key) + "\"";
}

namespace boxformat {
namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1U) ? (0xEDB88320U ^ (c >> 1)) : (c >> 1);
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = makeCrcTable();

void putU32(BoxBytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putDouble(BoxBytes& out, double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

Either<void, std::string> putCount(BoxBytes& out, std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) return left("list too long for a box");
  putU32(out, static_cast<std::uint32_t>(n));
  return {};
}

Either<void, std::string> putText(BoxBytes& out, std::string_view text) {
  if (!isValidUtf8(text)) return left("text is not valid UTF-8");
  if (auto r = putCount(out, text.size()); !r) return r;
  out.insert(out.end(), text.begin(), text.end());
  return {};
}

Either<void, std::string> putValue(BoxBytes& out, const BoxValue& value) {
  out.push_back(static_cast<std::uint8_t>(value.type()));
  return std::visit(
      [&out](const auto& v) -> Either<void, std::string> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
          putDouble(out, static_cast<double>(v));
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
        } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>> ||
                             std::is_same_v<T, std::vector<double>>) {
          if (auto r = putCount(out, v.size()); !r) return r;
          for (auto n : v) putDouble(out, static_cast<double>(n));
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
            if (auto r = putValue(out, e); !r) return r;
          }
          return {};
        } else {
          static_assert(std::is_same_v<T, BoxMap>);
          if (auto r = putCount(out, v.size()); !r) return r;
          for (const auto& [k, e] : v) {
            if (auto r = putValue(out, k); !r) return r;
            if (auto r = putValue(out, e); !r) return r;
          }
          return {};
        }
      },
      value.storage());
}

// Reads within one frame's bytes; every read checks the bounds.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t remaining() const { return bytes_.size() - pos_; }

  Either<std::uint8_t, std::string> u8() {
    if (remaining() < 1) return left(std::string(kPastEnd));
    return bytes_[pos_++];
  }
  Either<std::uint32_t, std::string> u32() {
    if (remaining() < 4) return left(std::string(kPastEnd));
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
  }
  Either<double, std::string> f64() {
    if (remaining() < 8) return left(std::string(kPastEnd));
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return std::bit_cast<double>(bits);
  }
  Either<std::string, std::string> text(std::size_t n) {
    if (remaining() < n) return left(std::string(kPastEnd));
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    if (!isValidUtf8(s)) return left("text is not valid UTF-8");
    return s;
  }
  // A count of elements of at least `minSize` bytes each, checked against
  // what is left so that no bogus count allocates.
  Either<std::uint32_t, std::string> count(std::size_t minSize) {
    auto n = u32();
    if (!n) return n;
    if (static_cast<std::uint64_t>(*n) * minSize > remaining()) return left(std::string(kPastEnd));
    return n;
  }

  Either<std::int64_t, std::string> integer() {
    auto d = f64();
    if (!d) return left(d.error());
    // Truncation toward zero; a value no integer can hold is unreadable.
    const double t = std::trunc(*d);
    if (!std::isfinite(t) || t < -9223372036854775808.0 || t >= 9223372036854775808.0) {
      return left("integer value out of range");
    }
    return static_cast<std::int64_t>(t);
  }

  Either<BoxValue, std::string> value(int depth) {
    if (depth > kMaxNesting) return left("value nested too deeply");
    auto type = u8();
    if (!type) return left(type.error());
    switch (*type) {
      case 0:
        return BoxValue();
      case 1: {
        auto n = integer();
        if (!n) return left(n.error());
        return BoxValue(*n);
      }
      case 2: {
        auto d = f64();
        if (!d) return left(d.error());
        return BoxValue(*d);
      }
      case 3: {
        auto b = u8();
        if (!b) return left(b.error());
        return BoxValue(*b != 0);
      }
      case 4: {
        auto n = u32();
        if (!n) return left(n.error());
        auto s = text(*n);
        if (!s) return left(s.error());
        return BoxValue(std::move(*s));
      }
      case 5: {
        auto n = count(1);
        if (!n) return left(n.error());
        const auto* p = bytes_.data() + pos_;
        pos_ += *n;
        return BoxValue(BoxBytes(p, p + *n));
      }
      case 6:
        return list<std::int64_t>(8, [this] { return integer(); });
      case 7:
        return list<double>(8, [this] { return f64(); });
      case 8:
        return list<bool>(1, [this]() -> Either<bool, std::string> {
          auto b = u8();
          if (!b) return left(b.error());
          return *b != 0;
        });
      case 9:
        return list<std::string>(4, [this]() -> Either<std::string, std::string> {
          auto len = u32();
          if (!len) return left(len.error());
          return text(*len);
        });
      case 10:
        return list<BoxValue>(1, [this, depth] { return value(depth + 1); });
      case 11:
        return map(depth);
      default:
        return left("unsupported value type " + std::to_string(*type));
    }
  }

 private:
  // A count, then that many elements read by `readOne`.
  template <class T, class ReadOne>
  Either<BoxValue, std::string> list(std::size_t minElementSize, ReadOne readOne) {
    auto n = count(minElementSize);
    if (!n) return left(n.error());
    std::vector<T> items;
    items.reserve(*n);
    for (std::uint32_t i = 0; i < *n; ++i) {
      auto item = readOne();
      if (!item) return left(item.error());
      items.push_back(std::move(*item));
    }
    return BoxValue(std::move(items));
  }

  Either<BoxValue, std::string> map(int depth) {
    auto n = count(2);
    if (!n) return left(n.error());
    BoxMap map;
    map.reserve(*n);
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

  // Maps up to this size look for a repeated key by a plain scan.
  static constexpr std::uint32_t kLinearMapSearch = 16;
  static constexpr std::string_view kPastEnd = "value runs past the end of its frame";
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  crc = ~crc;
  for (auto b : bytes) crc = kCrcTable[(crc ^ b) & 0xFFU] ^ (crc >> 8);
  return ~crc;
}

bool isValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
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

Either<void, std::string> appendFrame(BoxBytes& out, const BoxKey& key, const BoxValue* value) {
  const std::size_t start = out.size();
  auto fail = [&](std::string message) -> Either<void, std::string> {
    out.resize(start);
    return left(std::move(message));
  };
  putU32(out, 0);  // length, filled in below
  if (const auto* n = std::get_if<std::uint32_t>(&key)) {
    out.push_back(0);
    putU32(out, *n);
  } else {
    const auto& text = std::get<std::string>(key);
    if (text.size() > kMaxTextKeyBytes) return fail("key longer than 255 bytes");
    if (!isValidUtf8(text)) return fail("key is not valid UTF-8");
    out.push_back(1);
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
  if (value != nullptr) {
    if (auto r = putValue(out, *value); !r) return fail(r.error());
  }
  const std::size_t length = out.size() - start + 4;
  if (length > std::numeric_limits<std::uint32_t>::max()) return fail("value too large for a box frame");
  for (int i = 0; i < 4; ++i) out[start + i] = static_cast<std::uint8_t>(length >> (8 * i));
  putU32(out, crc32(std::span(out).subspan(start)));
  return {};
}

Either<Scan, std::string> scan(std::span<const std::uint8_t> data) {
  Scan result;
  std::uint64_t offset = 0;
  while (true) {
    const std::uint64_t rest = data.size() - offset;
    if (rest < 4) break;
    const std::uint32_t length = readU32(data.data() + offset);
    if (length < kMinFrameLength || length > rest) break;
    const auto frame = data.subspan(offset, length);
    if (crc32(frame.first(length - 4)) != readU32(frame.data() + length - 4)) break;

    Reader reader(frame.subspan(4, length - 8));
    auto keyType = reader.u8();
    if (!keyType) return left("frame at offset " + std::to_string(offset) + ": " + keyType.error());
    Frame f{.offset = offset, .length = length, .key = {}, .value = std::nullopt};
    if (*keyType == 0) {
      auto n = reader.u32();
      if (!n) return left("frame at offset " + std::to_string(offset) + ": " + n.error());
      f.key = *n;
    } else if (*keyType == 1) {
      auto n = reader.u8();
      if (!n) return left("frame at offset " + std::to_string(offset) + ": " + n.error());
      auto text = reader.text(*n);
      if (!text) return left("frame at offset " + std::to_string(offset) + ": key " + text.error());
      f.key = std::move(*text);
    } else {
      return left("frame at offset " + std::to_string(offset) + ": unsupported key type " +
                  std::to_string(*keyType));
    }
    if (reader.remaining() > 0) {
      auto v = reader.value(0);
      if (!v) return left("frame at offset " + std::to_string(offset) + ": " + v.error());
      f.value = std::move(*v);
    }
    result.frames.push_back(std::move(f));
    offset += length;
  }
  result.validEnd = offset;
  return result;
}

}  // namespace boxformat
}  // namespace qiro
